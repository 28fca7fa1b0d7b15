// The terminal's rendering of a cell: text as itself, each tile as a symbol of two columns.
#include "platform/term_symbols.h"

#include <cstring>

// No symbol is a letter followed by a blank, so a tile never reads as text; the single-symbol tiles
// leave their second column blank.
const TermSymbol TERM_TILE_SYMBOLS[GLYPH_TILE_COUNT] = {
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

void term_cell_text(int glyph, bool unicode, char out[TERM_CELL_TEXT_SIZE]) {
    if (glyph_is_tile(glyph)) {
        const TermSymbol &symbol = TERM_TILE_SYMBOLS[glyph - GLYPH_TILE_FIRST];
        std::strcpy(out, unicode ? symbol.unicode : symbol.ascii);
        return;
    }
    out[0] = glyph_is_text(glyph) ? static_cast<char>(glyph) : ' ';
    out[1] = ' ';
    out[2] = '\0';
}
