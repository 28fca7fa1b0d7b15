// What the terminal shows for each cell: two terminal columns per cell, tiles as symbols.
// Free of curses, so that the headless runner can write the same rendering the terminal shows.
#pragma once

#include "platform/codes.h"

struct TermSymbol {
    const char *unicode; // two columns in a UTF-8 terminal
    const char *ascii;   // two columns of plain ASCII elsewhere
};

enum { TERM_CELL_TEXT_SIZE = 8 };

// Indexed by tile number (glyph low byte - GLYPH_TILE_FIRST).
extern const TermSymbol TERM_TILE_SYMBOLS[GLYPH_TILE_COUNT];

// The two columns of one cell (glyph 0-255): a text character followed by a blank, a tile's symbol,
// or two blanks for a blank or empty cell.
void term_cell_text(int glyph, bool unicode, char out[TERM_CELL_TEXT_SIZE]);
