// Buildings: the lair, the temple and the six floors of the tower, with their treasure.
#pragma once

#include "game/record.h"

void building_message(int msg, GameRecord *record, void *out);
void tower_message(int msg, GameRecord *record, void *out);
void building_draw_floor(GameRecord *record, int exit_flag);
void building_stairs(GameRecord *record);
void building_treasure(GameRecord *record);
