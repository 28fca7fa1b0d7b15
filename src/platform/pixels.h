// The 640x480 8-bit picture that every back end shows, and the drawing of one cell into it.
// One drawing path for all targets: the window copies the touched area to its screen,
// the headless runner saves the picture as a PNG.
#pragma once

#include <cstdint>

enum { PIXELS_W = 640, PIXELS_H = 480, TILE_DATA_SIZE = 4608 };

// An inclusive rectangle of pixels; empty when x2 < x1.
struct PixelRect {
    int x1, y1, x2, y2;
};

// Reads FONT.PCX and GRAPHICS.BIN from the given paths; a missing or unusable file (one that is not a
// regular file, a glyph sheet over PCX_FILE_MAX bytes) ends the program through hw_fatal with module
// "io_alleg", after a plain line saying what is wrong.
void pixels_load_data(const char *font_path, const char *tiles_path);

// The palette of the palette chosen (platform/palette.h): entries 0-7 the cells' colours, 8-15 the
// lighter shades of the tiles; the rest, never drawn, black. Called again after another is chosen.
void pixels_reset_palette();
// Red, green and blue of a palette entry, each 0-63.
void pixels_palette_entry(int entry, int *red, int *green, int *blue);
// The whole palette with channels of 0-255, as the PNG has it and every screen shows it.
void pixels_palette_rgb(uint8_t rgb[768]);

// Draws one cell (colour 0-7, glyph 0-255) and returns the area whose pixels may have changed.
PixelRect pixels_draw_cell(int x, int y, int colour, int glyph);
// Draws count cells from (x, y) rightwards, left to right, and returns the area whose pixels may have
// changed: the cells touch, so one rectangle holds them all.
PixelRect pixels_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs);

// The picture, row by row, PIXELS_W bytes a row.
const uint8_t *pixels_frame();

// Writes the picture with the palette applied; false when the file cannot be written.
bool pixels_write_png(const char *path);
