// What the fight's files share: safe conversions of the damage, the damage messages.
#pragma once

#include <cstdint>

#include "io/io.h"

// Whole part of v, truncated toward zero and held to the int range (a loaded record may hold
// extreme values); NaN counts as 0.
int32_t monster_whole(long double v);

// Shows a damage message: format holds one %.0Lf, filled with d.
void monster_say_damage(const char *format, long double d, int delay);
