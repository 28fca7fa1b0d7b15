// The game's one random number generator: a 64-bit linear congruential generator, bit for bit.
#pragma once

#include <cstdint>

void rng_srand(uint32_t seed);
int rng_rand();       // 0 to 2147483647
uint32_t rng_clock(); // the seed clock: differs from run to run, grows while the program runs

// For tests: the raw state.
uint64_t rng_state();
