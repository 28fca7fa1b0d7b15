// The picture a window shows: cells drawn into the 640x480 picture (platform/pixels), and the areas
// changed since the window last copied them to the screen, which it does at its next poll, clock
// reading or wait.
#pragma once

#include <cstdint>

#include "platform/scale.h"

// The areas to copy; the window empties it once they are copied. Only one window is up at a time.
extern ScaleDirty window_changed;

// The back-end table's draw_cell and draw_row for the windows.
void window_draw_cell(int x, int y, int colour, int glyph);
void window_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs);
