// The drawings that the picture still shows, kept so that io_restore_picture can make the same picture
// again through the back end after something has been drawn over it.
#pragma once

#include <cstdint>

// Notes a cell's drawing, whose ink reaches `left` cells to the left and `right` to the right.
void io_drawn_note(int x, int y, int colour, int glyph, int left, int right);

// Notes the drawing of count cells from x on, left to right, their ink inside their cells (no reach either
// way); a row's text costs one call. Each look holds the glyph in its low byte and the colour in the three
// bits above; the bits above those are ignored (the cell screen keeps its own there).
void io_drawn_note_row(int x, int y, const uint16_t *looks, int count);

// Forgets every drawing (the grids are reset).
void io_drawn_reset();
