// The browser back end: the picture in a page's canvas, keys from its keyboard events, saves kept by the
// page.
#pragma once

#include "platform/hw.h"

extern const HwBackend WEB_BACKEND;
