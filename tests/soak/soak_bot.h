// The soak bot: the headless keyboard's token source, answering every wait of the game with a key
// chosen from what the screen shows, and checking the game record before each key it hands over.
#pragma once

#include <cstdint>
#include <string>

#include "tests/prompt.h"

// The splitmix64 step: a well-mixed value of z, for the seeds of the games and the bot's choices.
uint64_t soak_mix(uint64_t z);

enum SoakEnd { END_NONE, END_DEATH, END_QUIT, END_CASTLE, END_COUNT };

const char *soak_end_name(int end);

enum { SOAK_KINDS = 6, SOAK_FLOORS = 7 };

// Totals over all games played since the counts were last cleared.
struct SoakCounts {
    long games = 0;
    long keys = 0;
    long turns = 0;
    long loads = 0;
    long saves = 0;
    long prompts[PROMPT_COUNT] = {};
    long ends[END_COUNT] = {};
    long scene_turns[SOAK_KINDS] = {}; // turn prompts seen in each scene kind
    long floors[SOAK_FLOORS] = {};     // turn prompts seen on each tower floor, 1-6
    int deepest_stack = 0;
};

// Whether the bot opens the help, the message log or the look at prompts without a time limit: never; at
// the prompts where it would open one, only noting what the screen and the picture show then (the twin
// game to compare with); or opening it there (F1, F2 or F3, now and then the same key again, and a key
// that closes it) before its own key.
enum SoakHelp { SOAK_HELP_NONE, SOAK_HELP_NOTE, SOAK_HELP_OPEN };

// One game to play: its number (for reports), the seed of the bot's choices, the seed clock the
// headless back end starts from, and after how many keys the bot sets out to quit.
struct SoakGame {
    uint64_t run_seed = 0; // the soak's --seed, from which the game's seeds follow
    long number = 0;
    uint64_t seed = 0;
    uint32_t seed_clock = 1;
    int key_budget = 2000;
    SoakHelp help = SOAK_HELP_NONE;
    bool pictures = false; // the headless back end draws the picture: the trace takes it in
};

// Makes the next game_main() play this game on the headless back end, every key from the bot.
// Records the keys handed over when keep_script is set.
void soak_begin_game(const SoakGame &game, bool keep_script);
// After game_main() returned: checks the final record, adds the game to the counts, says how it ended.
SoakEnd soak_end_game();

const SoakCounts &soak_counts();

// The keys handed over in the current game, as a script of the headless runner. Only kept when
// asked for.
std::string soak_script();
// Whether the current game created a new character (its script replays without any slot files).
bool soak_game_is_new();

// Called at each turn prompt with the current scene kind (for writing the seed corpus).
void soak_on_turn_prompt(void (*handler)(int kind, int tower_floor));

// What the game showed at each of the bot's own keys: a hash of the cells, and with SOAK_HELP_NOTE or
// SOAK_HELP_OPEN of the picture too where the help is (or would be) opened. Two games with the same
// keys of the bot's own have the same trace exactly when they showed the same.
uint64_t soak_trace();
// How many times the help was opened in the current game.
long soak_helps_opened();

// Where in the soak we are, for a report of a failure that ends the process.
std::string soak_position();
