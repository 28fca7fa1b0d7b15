// The upper limits and floors of the statistics, applied every time the status panel is drawn.
#include <climits>
#include <cmath>
#include <cstring>

#include "game/ext_real.h"
#include "game/player.h"
#include "io/io.h"

static const char MODULE_NAME[] = "player";

// A limit is worked out in doubles; out-of-range and undefined results are held inside int
// before conversion, so no psi_factor can make the conversion itself go wrong.
static int player_limit_to_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

int player_combat_limit(double psi_factor) {
    return player_limit_to_int(77.0 - 2.0 * std::trunc(real_pow(psi_factor, 2.5)));
}

int player_psi_limit(double psi_factor) {
    // The whole expression is truncated once.
    return player_limit_to_int(
        std::trunc(42.0 * real_pow(psi_factor + 1.0, real_log(real_pow(psi_factor, 3.7))) + 75.0));
}

int player_stamina_limit(double psi_factor) {
    return player_limit_to_int(125.0 - std::trunc(12.5 * psi_factor));
}

// The three limits for one psi_factor. They hang on it alone, which seldom changes, and cost three powers
// and a logarithm, while the panel clamps at every prompt: the last ones are kept, with the bytes of the
// factor they are for (bytes, so that a NaN finds its own).
struct PlayerLimits {
    unsigned char psi_factor[sizeof(double)];
    bool known = false;
    int combat, psi, stamina;
};

static const PlayerLimits &player_limits_for(double psi_factor) {
    static PlayerLimits last;
    if (!last.known || std::memcmp(last.psi_factor, &psi_factor, sizeof psi_factor) != 0) {
        last.combat = player_combat_limit(psi_factor);
        last.psi = player_psi_limit(psi_factor);
        last.stamina = player_stamina_limit(psi_factor);
        std::memcpy(last.psi_factor, &psi_factor, sizeof psi_factor);
        last.known = true;
    }
    return last;
}

void player_clamp_stats(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    const PlayerLimits &limits = player_limits_for(record->psi_factor);
    if (record->combat_str > limits.combat) record->combat_str = limits.combat;
    if (record->psi_str > limits.psi) record->psi_str = limits.psi;
    if (record->stamina > limits.stamina) record->stamina = limits.stamina;
    if (record->psi_str <= 6) record->psi_str = 7;
    if (record->stamina < 0) record->stamina = 0;
    if (record->monster.strength < 0) record->monster.strength = 0;
    if (record->monster.psi < 0) record->monster.psi = 0;
}
