// The player's turn against the clock, and the strike at head, body or legs.
#include <cstdint>

#include "combat/monster.h"
#include "combat/monster_calc.h"
#include "game/ending.h"
#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"

// Plays one turn of the player and settles a sword blow. player_turn waits for a key and passes it
// to the spell menu or to player_strike, which looks up the aim, charges stamina, rolls to hit and
// then rolls the damage. The results stay in the record, where monster_fight reads them to decide
// whether the fight goes on and whether the monster loses its turn.
static const char MODULE_NAME[] = "monster";

struct StrikeKey {
    int key;
    int hits_below; // hits when r1 % 10 is below this
    double multiplier;
};

static const StrikeKey STRIKE_KEYS[] = {{'H', 5, 2}, {'B', 7, 1}, {'L', 9, 0.3}};

void player_turn(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    player_message("**** Strike Quickly ****", 0);
    // A key outside these four matches no branch, so the turn is lost without a message.
    int key = io_wait_answer(MONSTER_ANSWER_MS, "HBLS");
    if (key == 0)
        player_message("Too slow ... Too slow", 150);
    else if (key == 'S')
        player_spell(record);
    else if (key == 'H' || key == 'B' || key == 'L')
        player_strike(record, key);
}

static const StrikeKey *player_strike_key(int key) {
    for (const StrikeKey &entry : STRIKE_KEYS)
        if (entry.key == key) return &entry;
    return nullptr;
}

void player_strike(GameRecord *record, int key) {
    const StrikeKey *aim = player_strike_key(key);
    // A key missing from the table gives a null aim and is stopped here.
    IO_CHECK(record && aim, MODULE_NAME);
    MonsterRecord *monster = &record->monster;

    // A monster without strength can only be fought with spells.
    if (monster->strength <= 0) {
        player_message("Your sword avails you nought here", 180);
        return;
    }
    // Paid before the roll, so a miss costs a point too, and the last point is spent without a
    // blow.
    record->stamina = record_clamp((int64_t)record->stamina - 1);
    if (record->stamina <= 0) {
        ending_note_harm(record, "\"You fatally exhaust yourself\": a blow struck without stamina");
        player_message("You fatally exhaust yourself", 400);
        return;
    }

    int r1 = rng_rand();
    // Combat_str 17 against strength 4 hits whatever the roll.
    bool overwhelming = (int64_t)record->combat_str > 4 * (int64_t)monster->strength;
    if (r1 % 10 >= aim->hits_below && !overwhelming) {
        player_message("You missed it !", MESSAGE_DELAY_LONG);
        return;
    }

    int64_t r2 = rng_rand() % 1000;
    ExtReal d = (ExtReal)((int64_t)record->combat_str * 50 * r2) / 1000;
    // Combat_str 20, r2 500, strength 9 and prowess 20 give (500 - 90 + 20) / 100 = 4.3, doubled
    // to 8.6 for the head.
    d = (d - (ExtReal)((int64_t)monster->strength * 10) + (ExtReal)record->prowess) / 100 *
        (ExtReal)aim->multiplier;
    if (d < 1) d = 0;
    if ((ExtReal)record->combat_str > ((ExtReal)monster->strength - d) * 4) record->monster_staggered = 1;
    monster->strength = record_clamp((int64_t)monster->strength - monster_whole(d));

    player_message("A Hit ...", 150);
    if (d == 0) {
        // Only a blow that does no damage lets a staggered monster recover.
        record->monster_staggered = 0;
        player_message(".... but no damage", MESSAGE_DELAY_LONG);
        return;
    }
    monster_say_damage("%s damage....", d, 150);
    if (record->monster_staggered && monster->strength >= 0)
        player_message("The monster staggers defeated ...", 140);
    if (monster->strength <= 0) {
        player_message("... killing the Monster !", 180);
        // Remaining PSI would otherwise keep the fight going.
        monster->psi = 0;
        monster->strength = 0;
    }
}
