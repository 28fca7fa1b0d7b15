// Test support: the headless back end in-process, with a key script and the build's data files.
#pragma once

#include <cstdint>
#include <string>

// Selects the headless back end, loads the script (aborting the test program on a bad token), resets
// the clocks and the grids; the game's own io_init (game_main) then starts it.
void headless_prepare(const char *script, uint32_t seed_clock_start = 1);

// headless_prepare, then io_init: for tests that call the game's operations directly.
void headless_start(const char *script, uint32_t seed_clock_start = 1);

// Whether the text stood on the message line since the script was loaded.
bool headless_was_shown(const std::string &text);
