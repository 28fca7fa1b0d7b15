// The drawings that the picture still shows, kept so that io_restore_picture can make the same picture
// again through the back end after something has been drawn over it.
#pragma once

#include <cstdint>

// Notes a cell's drawing, whose ink reaches `left` cells to the left and `right` to the right.
void io_drawn_note(int x, int y, int colour, int glyph, int left, int right);

// Notes the drawings of count cells from x on, in one colour, left to right, their ink inside their cells
// (no reach either way); a row's text costs one call.
void io_drawn_note_row(int x, int y, int colour, const uint8_t *glyphs, int count);

// Forgets every drawing (the grids are reset).
void io_drawn_reset();
