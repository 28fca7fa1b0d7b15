// The Allegro window back end: full screen or a window, the picture at a whole factor or in sharp fit
// (F10, the choice kept in the view's file), the 10 ms timer and the keyboard.
#pragma once

#include "platform/hw.h"

extern const HwBackend ALLEGRO_BACKEND;

// Switches between full screen and the window and shows the picture there, as F11 does.
void alleg_toggle_window();
// Marks the whole picture to be copied at the next poll, clock reading or wait.
void alleg_mark_all_changed();
// The whole factor by which the picture is shown now; 0 in sharp fit.
int alleg_factor();
