// What the terminal shows for each cell: two terminal columns per cell, tiles as symbols.
// The terminal test reads the table below line by line, so keep one tile to a line.
#pragma once

#include <cstring>

#include "io/io.h"

struct TermSymbol {
    const char *unicode; // two columns in a UTF-8 terminal
    const char *ascii;   // two columns of plain ASCII elsewhere
};

// Indexed by tile number (glyph low byte - 224). No symbol is a letter followed by a blank, so a
// tile never reads as text; the single-symbol tiles leave their second column blank.
static const TermSymbol TERM_TILE_SYMBOLS[18] = {
    {"▓▓", "=="},   // TILE_EDGE
    {"♜ ", "[]"},   // TILE_CASTLE
    {"╱╱", "//"},   // TILE_PATH_UP
    {"╲╲", "\\\\"}, // TILE_PATH_DOWN
    {"♣♣", "%%"},   // TILE_WOODS
    {"▲ ", "/\\"},  // TILE_TOWER
    {"☺ ", "@@"},   // TILE_PLAYER
    {"◢ ", "<>"},   // TILE_STAIRS
    {"▒▒", "++"},   // TILE_DOOR
    {"ψψ", "&&"},   // TILE_SWAMP
    {"♠ ", "^^"},   // TILE_TREE
    {"██", "##"},   // TILE_WALL
    {"∴∴", ",,"},   // TILE_MARSH
    {"▣ ", "()"},   // TILE_EXIT
    {"≈≈", "~~"},   // TILE_WATER
    {"◆ ", "$$"},   // TILE_TREASURE
    {"□□", "::"},   // TILE_BOUNDARY
    {"☺≈", "@~"},   // TILE_PLAYER_WATER
};

enum { TERM_TILE_FIRST = 224, TERM_TILE_LAST = 241, TERM_CELL_TEXT_SIZE = 8 };

inline bool term_glyph_is_tile(int glyph) {
    return glyph >= TERM_TILE_FIRST && glyph <= TERM_TILE_LAST;
}

// The two columns of one cell (glyph 0-255): a text character followed by a blank, a tile's symbol,
// or two blanks for a blank or empty cell.
inline void term_cell_text(int glyph, bool unicode, char out[TERM_CELL_TEXT_SIZE]) {
    if (term_glyph_is_tile(glyph)) {
        const TermSymbol &symbol = TERM_TILE_SYMBOLS[glyph - TERM_TILE_FIRST];
        std::strcpy(out, unicode ? symbol.unicode : symbol.ascii);
        return;
    }
    out[0] = io_is_text_glyph(glyph) ? static_cast<char>(glyph) : ' ';
    out[1] = ' ';
    out[2] = '\0';
}
