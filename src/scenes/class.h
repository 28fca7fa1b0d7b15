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
#include "game/tiles.h"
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

enum { HABITAT_SIZE = 32 }; // room for a scene's habitat letters

void class_message(int msg, GameRecord *record, void *out);
void class_default(int msg, GameRecord *record, void *out);
void class_enter(GameRecord *record, int kind);
int class_try_encounter(GameRecord *record);
void class_square_event(GameRecord *record);

void overland_message(int msg, GameRecord *record, void *out);
void overland_free_spot(int *column, int *row);
