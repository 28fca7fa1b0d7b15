// The Allegro window back end: the 640x480 8-bit screen, the 10 ms timer and the keyboard.
#pragma once

#include "io/hw.h"

extern const HwBackend ALLEGRO_BACKEND;
