// Fight arithmetic shared by both sides: safe conversions of the damage and the damage messages.
#include "combat/monster_calc.h"

#include <cmath>
#include <cstdio>

#include "game/player.h"

int32_t monster_whole(long double v) {
    if (std::isnan(v)) return 0;
    if (v >= (long double)INT32_MAX) return INT32_MAX;
    if (v <= (long double)INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void monster_say_damage(const char *format, long double d, int delay) {
    // The message line holds 40 characters; an absurd damage is cut rather than overflow it.
    char text[41];
    std::snprintf(text, sizeof text, format, d);
    player_message(text, delay);
}
