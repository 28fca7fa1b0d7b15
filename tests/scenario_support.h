// Test support for whole-game scenarios: characters to start from, crafted records in save slots, and
// squares found on the map of a run's screen.
#pragma once

#include <cstdint>
#include <string>

#include "game/record.h"
#include "tests/runner.h"

// The keys that create Fred of the class with the given key ("1" Wizard ... "5" Cleric).
std::string new_fred(const char *class_key);

// Writes the record into slot n of the directory; the test fails unless the record would be loaded.
void put_slot(const GameDir &dir, int slot, const GameRecord &record);

// The keys that load slot n at start-up.
std::string load_slot(int slot);

// Runs a game that loads the record from slot 9 and then plays the keys.
RunResult play_from(const GameDir &dir, const GameRecord &record, const std::string &keys,
                    uint32_t clock = 1);

// A blank square of the map area whose neighbours are all blank too, so a test can stand there.
bool find_open_square(const RunResult &run, int *x, int *y);

// The record standing on square (x, y) of the current scene, with what lies there under it.
GameRecord standing_at(GameRecord record, int x, int y, int under_glyph, int under_colour = 0);

// Stands the record on square (x, y) of its current scene, which holds the glyph, and passes a turn there:
// on an entrance or a door this goes in.
RunResult step_in(const GameDir &dir, const GameRecord &record, int x, int y, int glyph,
                  const std::string &more = "", uint32_t clock = 1);

// Enters the scene behind the first square of the run's map that holds the glyph (an entrance or a door).
RunResult enter_first(const GameDir &dir, const RunResult &from, int glyph);

// The token n times over, each with a blank after it.
std::string repeated(const std::string &token, int n);

// The stairway square of a tower floor of the given level.
void stairs_square(int area_level, int *x, int *y);

// The tower entered from the overland map of the record and climbed by its stairways to the given floor
// (1 to 6): the run that ends standing on that floor.
RunResult tower_floor(const GameDir &dir, const GameRecord &overland, int floor);
