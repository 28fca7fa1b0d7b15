// The terminal back end: the game in a terminal of at least 80x28 when there is no graphics display.
#pragma once

#include "platform/hw.h"

extern const HwBackend TERMINAL_BACKEND;
