// What the fight's files share: the contract check, safe conversions of the damage, the damage messages.
#pragma once

#include <cstdint>

#include "game/ext_real.h"
#include "io/io.h"

// A broken contract of the fight (a null record, a key it does not know) ends the program.
#define MONSTER_CHECK(condition)                                                                             \
    do {                                                                                                     \
        if (!(condition)) io_fatal(__LINE__, "monster");                                                     \
    } while (0)

// Whole part of v, truncated toward zero and held to the int range (a loaded record may hold
// extreme values); NaN counts as 0.
int32_t monster_whole(ExtReal v);

// v held to the int range: sums and differences of ints are made in 64 bits and brought back here.
int32_t monster_clamp(int64_t v);

// Shows a damage message: format holds one %s, filled with d rounded to a whole number.
void monster_say_damage(const char *format, ExtReal d, int delay);
