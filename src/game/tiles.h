// The tiles of the map as glyph codes: the vocabulary the scenes draw and everyone else names.
#pragma once

#include "platform/codes.h"

// Tile n is stored as the glyph code GLYPH_TILE_FIRST + 257 n; its low byte selects the picture.
constexpr int tile_glyph(int n) {
    return GLYPH_TILE_FIRST + 257 * n;
}

enum {
    GLYPH_BLANK = 32,
    TILE_EDGE = tile_glyph(0),
    TILE_CASTLE = tile_glyph(1),
    TILE_PATH_UP = tile_glyph(2),
    TILE_PATH_DOWN = tile_glyph(3),
    TILE_WOODS = tile_glyph(4),
    TILE_TOWER = tile_glyph(5),
    TILE_PLAYER = tile_glyph(6),
    TILE_STAIRS = tile_glyph(7),
    TILE_DOOR = tile_glyph(8),
    TILE_SWAMP = tile_glyph(9),
    TILE_TREE = tile_glyph(10),
    TILE_WALL = tile_glyph(11),
    TILE_MARSH = tile_glyph(12),
    TILE_EXIT = tile_glyph(13),
    TILE_WATER = tile_glyph(14),
    TILE_TREASURE = tile_glyph(15),
    TILE_BOUNDARY = tile_glyph(16),
    TILE_PLAYER_WATER = tile_glyph(17)
};
