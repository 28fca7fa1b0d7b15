// The spell menu, the contest of PSI that lets a spell be tried, and the three spells.
#include <cstdint>
#include <string>

#include "combat/monster.h"
#include "combat/monster_calc.h"
#include "game/ending.h"
#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"

// Carries out a spell turn from the menu to the closing message. player_spell reads the choice,
// holds a contest against the monster's PSI and calls a spell only if the player wins it. The
// spells take their stamina and change the monster in the shared record, then return a SPELL_
// code. player_spell words the refusals and failures from that code, while SPELL_DONE means the
// spell has already shown its own messages.
static const char MODULE_NAME[] = "monster";

void player_spell(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    player_message("Which spell seek ye ?", 0);
    int key = io_wait_answer(MONSTER_ANSWER_MS, "123");
    // A timeout or a wrong key uses up the turn but costs no stamina.
    if (key == 0) {
        player_message("Too slow ... Too slow", 150);
        return;
    }
    if (key != '1' && key != '2' && key != '3') {
        player_message("No such spell ...", 150);
        return;
    }

    // The contest is whole-number arithmetic; 64 bits keep it from overflowing.
    int64_t power = 4 * (int64_t)(rng_rand() % 100) * record->psi_str / 100;
    // Stays in force when the contest is lost, so a shielded monster costs the player no stamina
    // here.
    int result = SPELL_SHIELDED;
    // A tie goes to the monster. With psi_str 50 a roll of 30 gives 4 * 30 * 50 / 100 = 60, which
    // beats PSI 59 but not 60.
    if (power > record->monster.psi) {
        if (key == '1') result = spell_sleep(record);
        if (key == '2') result = spell_psi_lance(record);
        if (key == '3') result = spell_bolt(record);
    }

    switch (result) {
    case SPELL_SHIELDED: player_message("No use, the beasts PSI shields it.", 180); break;
    case SPELL_BEYOND: player_message("It is beyond you", 180); break;
    case SPELL_EXHAUSTED:
        player_message("The spell saps all your strength", 180);
        // The payment may have gone below 0; any value under 1 ends the fight.
        record->stamina = 0;
        ending_note_harm(record, std::string("the spell of ") +
                                     (key == '1'   ? "sleep"
                                      : key == '2' ? "PSI lance"
                                                   : "bolt") +
                                     ", which exhausted you");
        break;
    case SPELL_FAILED: player_message(".... but the spell fails!", 180); break;
    default: break;
    }
}

// Pays a spell's stamina; false when it leaves none.
static bool spell_pay(GameRecord *record, int cost) {
    record->stamina = record_clamp((int64_t)record->stamina - cost);
    // Landing exactly on 0 counts as exhausted, so a spell costing 5 needs at least 6 stamina.
    return record->stamina > 0;
}

int spell_sleep(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    if (!spell_pay(record, 5)) return SPELL_EXHAUSTED;
    player_message("Sleep you foul fiend that I may escape", 200);
    player_message("The creature staggers...", 200);
    if (rng_rand() % 2 != 0) {
        player_message("... but recovers with a snarl.", 200);
    } else {
        player_message("... and collapses, stunned.", 200);
        record->reward = (double)((ExtReal)record->reward * (ExtReal)0.5);
        // With both numbers at 0 the fight's test fails and the encounter counts as won.
        record->monster.psi = 0;
        record->monster.strength = 0;
    }
    return SPELL_DONE;
}

int spell_psi_lance(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    MonsterRecord *monster = &record->monster;
    // Tested before the payment, so a spell beyond the player is free. The later refusals, such as
    // a beast without PSI, come after 10 stamina are gone.
    if (monster->strength > record->stamina || record->psi_str <= 48 || record->experience < 1000)
        return SPELL_BEYOND;
    if (!spell_pay(record, 10)) return SPELL_EXHAUSTED;
    if (monster->psi == 0) {
        player_message("This beast has no PSI to Attack", 200);
        return SPELL_DONE;
    }
    player_message("With my mind I battle thee for my life", 180);

    ExtReal f = (ExtReal)(rng_rand() % 100) / 100;
    // 40 / 100 lies just below the double nearest 0.4, so 0 to 40 fail against a strong mind.
    if (f < (ExtReal)0.4 && monster->psi > 10) return SPELL_FAILED;

    ExtReal mind = 5 * ((int64_t)monster->psi + monster->strength);
    // With f 0.8, combat_str 50, PSI 20, strength 10 and prowess 86, this is 2000 - 150 + 86 =
    // 1936. The next line makes it 9.68, so PSI loses about 19 and strength about 10.
    ExtReal d = f * 50 * record->combat_str - mind + (ExtReal)record->prowess;
    d = d / 50 * (ExtReal)0.25;
    if (d < 1) return SPELL_SHIELDED;

    monster_say_damage("The PSI Lance causes %s damage", 2 * d, 180);
    // Left unfloored: the fight's test sees a negative result before the next redraw floors it.
    monster->psi = monster_whole(monster->psi - 2 * d);
    monster->strength = monster_whole(monster->strength - d);
    return SPELL_DONE;
}

int spell_bolt(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    MonsterRecord *monster = &record->monster;
    if (record->psi_str <= 76 || record->experience < 5000) return SPELL_BEYOND;
    if (!spell_pay(record, 20)) return SPELL_EXHAUSTED;
    player_message("With the might of my sword I smite thee", 180);
    player_message("With the power of my spell I curse thee", 180);
    player_message("Burn ye spawn of hell and suffer", MESSAGE_DELAY_LONG);
    player_message("A bolt of energy lashes at the beast", MESSAGE_DELAY_LONG);

    // The classes with the smaller PSI multiplier aim better.
    ExtReal aim = (ExtReal)record->psi_str / 780 * (5 - (ExtReal)record->psi_factor);
    if (aim < (ExtReal)(rng_rand() % 100) / 100) {
        player_message("Missed it !", 180);
        return SPELL_DONE;
    }

    ExtReal hurt = (ExtReal)(rng_rand() % 100) / 100 * record->combat_str * record->psi_str;
    ExtReal ward = (ExtReal)(rng_rand() % 100) / 100 * (ExtReal)((int64_t)monster->psi * 10);
    // Rolls of 50 and 50 with combat_str 40, psi_str 80 and PSI 20 give 1600 - 100 = 1500.
    ExtReal d = hurt - ward;
    if (d < 1) return SPELL_SHIELDED;

    // A monster with no strength takes the whole damage on its PSI. Otherwise strength takes it,
    // and PSI loses a further third when the damage is above 10.
    if (monster->strength == 0) {
        monster->psi = monster_whole(monster->psi - d);
    } else {
        monster->strength = monster_whole(monster->strength - d);
        if (d > 10) monster->psi = monster_whole(monster->psi - d / 3);
    }
    monster_say_damage("It strikes home causing %s damage", d, 180);
    if (monster->psi < 0) monster->psi = 0;
    // Strength left at -55 would cancel a remaining PSI of 10 in the fight's sum and end the fight
    // too early.
    if (monster->strength < 0) monster->strength = 0;
    if (monster->psi == 0 && monster->strength == 0) player_message("The beast dies screaming !", 180);
    return SPELL_DONE;
}
