// The SDL2 window back end: full screen at the desktop's own size or a window at a whole factor of the
// picture, in the display's own pixels; the keyboard and game controllers; waits that sleep until an
// event or their deadline.
#pragma once

#include "platform/hw.h"

extern const HwBackend SDL_BACKEND;
