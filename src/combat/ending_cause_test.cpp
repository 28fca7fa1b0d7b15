// Tests of what the end of a game says killed the character: the cause noted where the fight and the
// squares take the last stamina, the first one kept, and the place named from the scene stack.
#include <gtest/gtest.h>

#include "combat/combat_test_support.h"
#include "combat/monster.h"
#include "game/ending.h"
#include "scenes/class.h"

namespace {

class EndingCause : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        ending_reset();
    }
    GameRecord record = combat_record();
};

TEST_F(EndingCause, TheFightNamesWhatTookTheLastStamina) {
    // A blow to the head: (11 * 75 * 0.84 - 10 * 10) / 100 * 3 = 17.8 against 1 stamina.
    record.stamina = 1;
    record.monster.strength = 12;
    record.combat_str = 10;
    record.prowess = 0;
    draws({draw_mod(10, 3), draw_mod(1000, 840)});
    monster_strike(&record);
    ASSERT_LE(record.stamina, 0);
    EXPECT_EQ(ending_now().cause, "a blow of the evil Orc");

    ending_reset();
    record = combat_record();
    record.stamina = 1;
    player_strike(&record, 'H');
    EXPECT_EQ(ending_now().cause, "\"You fatally exhaust yourself\": a blow struck without stamina");
}

TEST_F(EndingCause, ABlowThatLeavesStaminaNamesNothing) {
    record.stamina = 100;
    record.monster.strength = 12;
    record.combat_str = 10;
    record.prowess = 0;
    draws({draw_mod(10, 3), draw_mod(1000, 840)});
    monster_strike(&record);
    ASSERT_GT(record.stamina, 0);
    EXPECT_EQ(ending_now().cause, "");
}

TEST_F(EndingCause, TheFirstFatalCauseIsKeptUntilANewLife) {
    // The square's water took the last stamina; the monster met after it strikes a body already spent.
    record.stamina = 0;
    ending_note_harm(&record, "the deep water of a swamp");
    ending_note_harm(&record, "a blow of the evil Orc");
    EXPECT_EQ(ending_now().cause, "the deep water of a swamp");
    ending_revived();
    record.stamina = -5;
    ending_note_harm(&record, "\"A Circle of Evil\"");
    ending_died(&record);
    EXPECT_EQ(ending_now().cause, "\"A Circle of Evil\"");
    EXPECT_EQ(ending_now().how, ENDING_DIED);
}

TEST(EndingPlace, EachSceneByItsName) {
    struct Case {
        std::vector<int> kinds; // the scene stack from the overland map up
        const char *place;
    } cases[] = {
        {{KIND_OVERLAND}, "on the overland map"},
        {{KIND_OVERLAND, KIND_WOODS}, "in a woods"},
        {{KIND_OVERLAND, KIND_SWAMP}, "in a swamp"},
        {{KIND_OVERLAND, KIND_SWAMP, KIND_LAIR}, "in the lair"},
        {{KIND_OVERLAND, KIND_WOODS, KIND_TEMPLE}, "in the temple"},
        {{KIND_OVERLAND, KIND_TOWER}, "on the tower's floor 1"},
        {{KIND_OVERLAND, KIND_TOWER, KIND_TOWER, KIND_TOWER}, "on the tower's floor 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place);
        GameRecord record = combat_record();
        for (size_t i = 0; i < c.kinds.size(); i++)
            record.scenes[i].kind = c.kinds[i];
        record.scene_index = static_cast<int>(c.kinds.size()) - 1;
        EXPECT_EQ(ending_place(&record), c.place);
    }
}

} // namespace
