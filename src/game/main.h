// Entry module: start-up, the title screen, the turn loop, movement and death.
#pragma once

#include "game/record.h"

// The version line the game ends with, and that durnak --version prints.
extern const char *const GAME_VERSION_LINE;

// Runs the whole game on the selected back end; returns the exit status. The runner and the soak play
// this; durnak and the page play its parts, with the end of each game told between them.
int game_main();

// Before the back end starts: the help's pages as F1's source.
void game_prepare();
// One game on the started back end, from the title to its end, which is recorded (recording_game_ends);
// the back end stays started. Returns the game's record.
const GameRecord *game_play();
// The lines the program ends with: the version and the credits.
void game_farewell();

// The record of the run once it has been created or loaded, else null (for the headless runner).
const GameRecord *game_live_record();

void show_title();
void write_centred(int row, int colour, const char *text);
void move_player(GameRecord *record, int key);
void player_death(GameRecord *record);

enum { NAME_BUFFER_SIZE = 9 };
