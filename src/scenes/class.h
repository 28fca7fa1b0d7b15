// Scene protocol: the scene stack, dispatch of scene messages, the shared square behaviour and the overland
// map.
//
// The map is the screen. A scene draws its squares onto the cell grid with io_put, from the seed of its
// entry, and from then on the grid is the only map there is: every question about a square (is it
// barred, what does the player stand on, where is the door) is answered by reading it back with io_get.
// The record keeps no map, only the stack of entries: a kind, a seed, the player's square and the
// square under the player, which the player's tile hides on the grid. Loading a game or leaving a
// scene therefore redraws the scene from its seed (MSG_DRAW).
#pragma once

#include "game/record.h"
#include "platform/codes.h"

enum SceneKind {
    KIND_OVERLAND = 0,
    KIND_TOWER = 1,
    KIND_SWAMP = 2,
    KIND_WOODS = 3,
    KIND_LAIR = 4,
    KIND_TEMPLE = 5
};

// What a step asks of the scene, in the turn loop's order: HIDE, then the entry's square moves, CHECK_MOVE,
// SHOW, and ARRIVE once the step is taken.
enum SceneMessage {
    MSG_DRAW = 0,       // draw the scene from its seed
    MSG_START = 1,      // place the player in a scene just entered
    MSG_SHOW = 2,       // keep the square under the player in the entry, draw the player on it
    MSG_HIDE = 3,       // put the square under the player back
    MSG_CHECK_MOVE = 4, // read the square stepped onto; out: a MOVE_ answer
    MSG_ARRIVE = 5,     // act on what the player now stands on: enter, rest, take, fight
    MSG_HABITAT = 6     // out: the letters of the monsters living here
};

// MOVE_LEFT: the square was a way out, the scene was left and the one below drawn.
enum { MOVE_BLOCKED = 0, MOVE_OK = 1, MOVE_LEFT = 2 };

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

enum { HABITAT_SIZE = 32 }; // room for a scene's habitat letters

void class_message(int msg, GameRecord *record, void *out);
void class_default(int msg, GameRecord *record, void *out);
void class_enter(GameRecord *record, int kind);
int class_try_encounter(GameRecord *record);
void class_square_event(GameRecord *record);

void overland_message(int msg, GameRecord *record, void *out);
void overland_free_spot(int *column, int *row);
