// Buildings: the lair, the temple and the six floors of the tower, with their treasure.
#pragma once

#include "game/record.h"

// Every building floor is walled in this rectangle (the title stands right of it); a player stands
// only inside the walls.
enum { BUILDING_LEFT_WALL = 2, BUILDING_RIGHT_WALL = 22, BUILDING_TOP_WALL = 0, BUILDING_BOTTOM_WALL = 16 };
// The tower's floors are levels 2 (the ground floor) to 7.
enum { TOWER_GROUND_LEVEL = 2, TOWER_TOP_LEVEL = 7 };

void building_message(int msg, GameRecord *record, void *out);
void tower_message(int msg, GameRecord *record, void *out);
void building_draw_floor(GameRecord *record, int exit_flag);
void building_stairs(GameRecord *record);
void building_treasure(GameRecord *record);
