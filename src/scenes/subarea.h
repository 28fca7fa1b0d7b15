// Woods and swamps: a framed field of trees or marsh with a lake and its island door.
#pragma once

#include "game/record.h"

void subarea_message(int msg, GameRecord *record, void *out);
void subarea_draw_lake(int column, int row);
