// Entry module: start-up, the title screen, the turn loop, movement and death.
#pragma once

#include "game/record.h"

// The version line the game ends with, and that durnak --version prints.
extern const char *const GAME_VERSION_LINE;

// Runs the whole game on the selected back end; returns the exit status.
int game_main();

// The record of the run once it has been created or loaded, else null (for the headless runner).
const GameRecord *game_live_record();

void show_title();
void write_centred(int row, int colour, const char *text);
void move_player(GameRecord *record, int key);
void player_death(GameRecord *record);

enum { NAME_BUFFER_SIZE = 9 };
