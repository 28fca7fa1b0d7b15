// The upper limits and floors of the statistics, applied every time the status panel is drawn.
#include <climits>
#include <cmath>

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

void player_clamp_stats(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    int combat_limit = player_combat_limit(record->psi_factor);
    if (record->combat_str > combat_limit) record->combat_str = combat_limit;
    int psi_limit = player_psi_limit(record->psi_factor);
    if (record->psi_str > psi_limit) record->psi_str = psi_limit;
    int stamina_limit = player_stamina_limit(record->psi_factor);
    if (record->stamina > stamina_limit) record->stamina = stamina_limit;
    if (record->psi_str <= 6) record->psi_str = 7;
    if (record->stamina < 0) record->stamina = 0;
    if (record->monster.strength < 0) record->monster.strength = 0;
    if (record->monster.psi < 0) record->monster.psi = 0;
}
