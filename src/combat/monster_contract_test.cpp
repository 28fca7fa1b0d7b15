// Broken contracts of the fight: every operation refuses a null record, and those given the monster's type
// one outside the roster.
#include <gtest/gtest.h>

#include <functional>

#include "combat/monster.h"
#include "tests/test_record.h"

// EXPECT_EXIT runs each call in a child process, so the exit ends the child and the test goes on
// to the next entry. The calls are wrapped in lambdas so that building the table runs none of
// them. The other arguments are valid where the contract checks them, as with MONSTER_ORC for
// monster_attack, which leaves the null record as the cause.
TEST(MonsterContractDeathTest, NullRecordEndsTheProgram) {
    const struct {
        const char *name;
        std::function<void()> call;
    } calls[] = {
        {"monster_encounter", [] { monster_encounter(nullptr); }},
        {"monster_choose", [] { monster_choose(nullptr, "A"); }},
        {"monster_scale", [] { monster_scale(nullptr, 0); }},
        {"monster_surprise", [] { monster_surprise(nullptr); }},
        {"monster_fight", [] { monster_fight(nullptr, MONSTER_ORC, 0); }},
        {"monster_attack", [] { monster_attack(nullptr, MONSTER_ORC); }},
        {"monster_strike", [] { monster_strike(nullptr); }},
        {"monster_bolt", [] { monster_bolt(nullptr); }},
        {"player_turn", [] { player_turn(nullptr); }},
        {"player_strike", [] { player_strike(nullptr, 'H'); }},
        {"player_spell", [] { player_spell(nullptr); }},
        {"spell_sleep", [] { spell_sleep(nullptr); }},
        {"spell_psi_lance", [] { spell_psi_lance(nullptr); }},
        {"spell_bolt", [] { spell_bolt(nullptr); }},
    };
    for (const auto &c : calls)
        EXPECT_EXIT(c.call(), testing::ExitedWithCode(1), "Error at [0-9]+ of monster") << c.name;
}

TEST(MonsterContractDeathTest, TypeOutsideTheRosterEndsTheProgram) {
    GameRecord record = test_record();
    // Valid types run from 0 to MONSTER_TYPES - 1, so these are the nearest values outside on each
    // side. The record is a real one, so only the type can break the contract.
    for (int type : {-1, static_cast<int>(MONSTER_TYPES)}) {
        SCOPED_TRACE(type);
        EXPECT_EXIT(monster_scale(&record, type), testing::ExitedWithCode(1), "Error at [0-9]+ of monster");
        EXPECT_EXIT(monster_fight(&record, type, 1), testing::ExitedWithCode(1),
                    "Error at [0-9]+ of monster");
        EXPECT_EXIT(monster_attack(&record, type), testing::ExitedWithCode(1), "Error at [0-9]+ of monster");
    }
}
