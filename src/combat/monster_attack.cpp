// The monster's turn: the choice between strike and lightning bolt, and the two attacks.
#include <cstdint>
#include <cstring>
#include <string>

#include "combat/monster.h"
#include "combat/monster_calc.h"
#include "game/ending.h"
#include "game/player.h"
#include "io/rng.h"

static const char MODULE_NAME[] = "monster";

struct StrikeRow {
    const char *text;
    double multiplier; // 0 is a miss
};

// The row is picked by a draw modulo 10, so the order of rows fixes which number gives which blow.
// Three rows in ten miss, and the chest and the sword arm fill two rows each, which doubles their
// chance.
static const StrikeRow STRIKE_TABLE[10] = {
    {"It swings at you... and misses", 0}, {"Your blade defects the blow", 0},
    {"... but hesitates, unsure ...", 0},  {"It strikes your head !", 3},
    {"Your chest is struck!", 1.5},        {"Your chest is struck!", 1.5},
    {"A strike to your sword arm !", 1},   {"A strike to your sword arm !", 1},
    {"A blow to your body !", 1.3},        {"It catches your legs !", 0.5},
};

void monster_attack(GameRecord *record, int type) {
    IO_CHECK(record && type >= 0 && type < MONSTER_TYPES, MODULE_NAME);
    MonsterRecord *monster = &record->monster;
    player_message("The Creature attacks...", 150);
    bool bolt = false;
    // The coin is tossed only when PSI exceeds both strength and 6, so the number of draws depends
    // on the monster: 5 strength with 7 PSI draws, 5 with 6 does not.
    if (monster->strength < monster->psi && monster->psi > 6) bolt = rng_rand() % 2 == 0;
    // This comes after the toss and overrides it: a monster with no strength and 10 PSI uses up a
    // draw and hurls the bolt whatever it says.
    if (monster->strength == 0) bolt = true;
    if (bolt)
        monster_bolt(record);
    else
        monster_strike(record);
}

// The monster's name as the encounter announced it.
static std::string monster_named(const GameRecord *record) {
    // The length is bounded by the field, so a name that fills it without a terminator is not read
    // past its end.
    const char *name = record->monster.name;
    return std::string(name, strnlen(name, sizeof record->monster.name));
}

// A monster that cannot pay for its attack is finished, and worth half as much.
static void monster_last_energy(GameRecord *record) {
    player_message("Using its last energy in the attempt", 400);
    record->reward = (double)((ExtReal)record->reward * (ExtReal)0.5);
    record->monster.psi = 0;
    record->monster.strength = 0;
}

// The strike's price of 1 strength is paid first, and the damage uses what remains: 11 strength
// hits as 10. A monster left with none ends in monster_last_energy before any number is drawn.
void monster_strike(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    MonsterRecord *monster = &record->monster;
    monster->strength = record_clamp((int64_t)monster->strength - 1);
    if (monster->strength <= 0) {
        monster_last_energy(record);
        return;
    }

    const StrikeRow *row = &STRIKE_TABLE[rng_rand() % 10];
    player_message(row->text, 160);
    // A miss leaves before the second draw, so it uses one random number where a hit uses two.
    if (row->multiplier == 0) return;

    int64_t r2 = rng_rand() % 1000;
    ExtReal d = (ExtReal)((int64_t)monster->strength * 75 * r2) / 1000;
    d = (d - (ExtReal)((int64_t)record->combat_str * 10) - (ExtReal)record->prowess) / 100 *
        (ExtReal)row->multiplier;
    if (d < 1) {
        player_message("... saved by your Armour", 100);
        return;
    }
    // Stamina loses the whole part while the message rounds: a d of 15.9 takes 15 and shows 16.
    record->stamina = record_clamp((int64_t)record->stamina - monster_whole(d));
    if (record->stamina <= 0) ending_note_harm(record, "a blow of the evil " + monster_named(record));
    // A heavy blow wears down the player's Combat Str.
    if (d > 9) record->combat_str = record_clamp((int64_t)record->combat_str - monster_whole(d / 6));
    monster_say_damage("You take %s damage...", d, 180);
}

// Damage is worked out from the PSI held before the price of 5 is paid. The order of steps
// matters: wear on PSI Str, then the last energy, then the miss, then the shield.
void monster_bolt(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    MonsterRecord *monster = &record->monster;
    player_message("Hurling a lightning bolt at you !", 150);

    int64_t r1 = rng_rand() % 1000;
    ExtReal d = (ExtReal)((int64_t)monster->psi * 180 * r1) / 1000;
    d = (d - (ExtReal)record->psi_str - (ExtReal)record->prowess) / 100;
    monster->psi = record_clamp((int64_t)monster->psi - 5);
    // The player's PSI Str suffers from a heavy bolt even when it then misses.
    if (d > 9) record->psi_str = record_clamp((int64_t)record->psi_str - monster_whole(d / 5));
    // Unlike a strike, a bolt may spend the last point: 5 PSI drops to 0 and still flies, while 4
    // drops to -1 and ends here, after one draw.
    if (monster->psi < 0) {
        monster_last_energy(record);
        return;
    }

    if (rng_rand() % 4 == 0) {
        player_message("... Missed you !", 180);
        return;
    }
    if (d < 1) {
        player_message("Your PSI Shield protects you", 150);
        return;
    }
    record->stamina = record_clamp((int64_t)record->stamina - monster_whole(d));
    if (record->stamina <= 0)
        ending_note_harm(record, "a lightning bolt of the evil " + monster_named(record));
    player_message("It strikes home !", 150);
    monster_say_damage("You take %s damage...", d, 180);
}
