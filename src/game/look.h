// The look around the player (F3): where the player is, the eight squares around in words, and the
// nearest place of each kind on the map, read from the grids as the player sees them and the record.
#pragma once

#include <string>
#include <vector>

#include "game/record.h"
#include "io/io_overlay.h"

// The look's lines, each a whole sentence or entry of any length: the words that the look's page shows
// and that a reader of the screen can say. Reads only the grids (io_get) and the record; a null record
// (no game yet) gets a line that says so.
std::vector<std::string> look_lines(const GameRecord *record);

// An IoOverlaySource: the look at the live game's record, its lines broken to the screen's width.
int look_page(int topic, int page, IoOverlayPage *out);
