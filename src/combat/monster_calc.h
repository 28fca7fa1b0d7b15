// What the fight's files share: safe conversions of the damage, the damage messages.
#pragma once

#include <cstdint>

#include "game/ext_real.h"
#include "io/io.h"

// Whole part of v, truncated toward zero and held to the int range (a loaded record may hold
// extreme values); NaN counts as 0.
int32_t monster_whole(ExtReal v);

// Shows a damage message: format holds one %s, filled with d rounded to a whole number.
void monster_say_damage(const char *format, ExtReal d, int delay);
