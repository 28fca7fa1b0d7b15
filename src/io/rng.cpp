// The game's random number generator: worlds are regenerated from seeds, so its sequence is fixed.
#include "io/rng.h"

#include "platform/hw.h"

static uint64_t rng_state_value = 1;

void rng_srand(uint32_t seed) {
    rng_state_value = seed;
}

int rng_rand() {
    rng_state_value = rng_state_value * 6364136223846793005ULL + 1ULL;
    return static_cast<int>((rng_state_value >> 21) & 0x7fffffffULL);
}

uint32_t rng_clock() {
    return hw_seed_clock();
}

uint64_t rng_state() {
    return rng_state_value;
}
