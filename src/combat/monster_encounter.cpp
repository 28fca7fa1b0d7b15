// The frame of a fight: choosing and announcing the monster, the surprise, the turns, the reward.
#include <cstdint>
#include <cstdio>

#include "combat/monster.h"
#include "combat/monster_calc.h"
#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

// Runs an encounter from start to finish on one shared GameRecord. monster_encounter picks and
// scales the monster, announces it, settles the surprise and hands over to monster_fight, which
// alternates turns until one side is spent. The turns change stamina, strength, PSI and the
// staggered flag in the record, and the loop reads them back. Choosing must come before scaling,
// because scaling works on the numbers the choice has just put into the record.
static const char MODULE_NAME[] = "monster";

int monster_surprise(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    // Remainders 0 to 5 give no surprise, so the question comes four times in ten.
    if (rng_rand() % 10 <= 5) return SURPRISE_NONE;

    player_message("You have surprise... attack or retreat?", 0);
    int key = io_wait_answer(MONSTER_ANSWER_MS, "AR");
    player_message("", 0);
    if (key == 'R') {
        player_message("Knavish Coward !", 200);
        return SURPRISE_RETREAT;
    }
    if (key == 'A') {
        player_show_status(record);
        return SURPRISE_ATTACK;
    }
    return SURPRISE_NONE;
}

// Strength and PSI may both be negative after a PSI lance, so their sum is taken in 64 bits.
static bool monster_fight_goes_on(const GameRecord *record) {
    int64_t energy = (int64_t)record->monster.strength + record->monster.psi;
    // Strength 6 with PSI -6 sums to 0 and ends the fight.
    return record->stamina >= 1 && energy >= 1;
}

void monster_fight(GameRecord *record, int type, int player_first) {
    IO_CHECK(record && type >= 0 && type < MONSTER_TYPES, MODULE_NAME);
    bool monster_turn = !player_first;
    while (monster_fight_goes_on(record)) {
        if (!monster_turn) {
            player_show_status(record);
            player_turn(record);
        } else if (!record->monster_staggered) {
            // A staggered monster's turn passes with nothing done and nothing redrawn.
            player_show_status(record);
            monster_attack(record, type);
        }
        monster_turn = !monster_turn;
    }
}

void monster_encounter(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    record->in_combat = 1;

    char letters[HABITAT_SIZE] = {};
    class_message(MSG_HABITAT, record, letters);
    letters[HABITAT_SIZE - 1] = '\0';
    int type = monster_choose(record, letters);
    monster_scale(record, type);

    player_message("Beware. Thou hast encountered ...", 200);
    char text[41];
    std::snprintf(text, sizeof text, "... an evil %s", record->monster.name);
    player_message(text, 200);

    int surprise = monster_surprise(record);
    if (surprise == SURPRISE_RETREAT) {
        record->in_combat = 0;
        return;
    }
    // A flag left set by an earlier fight would cost this monster its turns.
    record->monster_staggered = 0;
    monster_fight(record, type, surprise == SURPRISE_ATTACK);
    record->in_combat = 0;
    // The reward is read only after the fight, so a halving by the sleep spell counts.
    if (record->stamina >= 1) record->experience = (double)((ExtReal)record->experience + record->reward);
}
