// Fight arithmetic shared by both sides: safe conversions of the damage and the damage messages.
#include "combat/monster_calc.h"

#include <cstdio>

#include "game/player.h"

int32_t monster_whole(ExtReal v) {
    if (ext_is_nan(v)) return 0;
    if (v >= (ExtReal)INT32_MAX) return INT32_MAX;
    if (v <= (ExtReal)INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void monster_say_damage(const char *format, ExtReal d, int delay) {
    // The message line holds 40 characters; an absurd damage is cut rather than overflow it.
    char number[64], text[41];
    ext_whole_text(d, number, sizeof number);
    std::snprintf(text, sizeof text, format, number);
    player_message(text, delay);
}
