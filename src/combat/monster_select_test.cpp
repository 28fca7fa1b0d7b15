// Choosing the monster by the scene's habitat, and scaling it to the place and the player.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/combat_test_support.h"
#include "combat/monster.h"

class MonsterChoose : public CombatTest {};

TEST_F(MonsterChoose, OnWaterOnlyTheWaterMonstersEachTakingOneDraw) {
    record.scenes[0].under_glyph = TILE_WATER;
    for (int parity : {0, 1}) {
        // A remainder by 19 that would name a land monster must not matter on water.
        draws({[parity](int r) { return r % 2 == parity && r % 19 == 4; }});
        int type = monster_choose(&record, "AFL");
        EXPECT_EQ(type, 17 + parity);
        EXPECT_STREQ(record.monster.name, parity ? "Kraken" : "Water-imp");
        EXPECT_EQ(drawn(), 1);
    }
}

TEST_F(MonsterChoose, DrawsAgainUntilTheHabitatFits) {
    // Harpy (E) does not live among "AC"; the Minotaur (C) does.
    draws({draw_mod(19, MONSTER_HARPY), draw_mod(19, MONSTER_MINOTAUR)});
    EXPECT_EQ(monster_choose(&record, "AC"), MONSTER_MINOTAUR);
    EXPECT_EQ(record.monster.habitat, 'C');
    EXPECT_EQ(drawn(), 2);
}

TEST_F(MonsterChoose, BalrogRollsAlwaysAndComesThreeTimesInTen) {
    struct Case {
        const char *letters;
        int roll;
        bool accepted;
    } cases[] = {{"A", 6, false}, {"A", 0, false}, {"A", 7, true}, {"A", 9, true}, {"CE", 8, false}};
    for (const Case &c : cases) {
        // After a refused Balrog an Orc comes, which lives in "A"; "CE" takes a Harpy instead.
        int next = c.letters[0] == 'A' ? MONSTER_ORC : MONSTER_HARPY;
        draws({draw_mod(19, MONSTER_BALROG), draw_mod(10, c.roll), draw_mod(19, next)});
        int type = monster_choose(&record, c.letters);
        SCOPED_TRACE(testing::Message() << c.letters << " roll " << c.roll);
        EXPECT_EQ(type, c.accepted ? MONSTER_BALROG : next);
        EXPECT_EQ(drawn(), c.accepted ? 2 : 3);
    }
}

TEST_F(MonsterChoose, RingWraithOnlyAboveLevelFour) {
    for (int level : {4, 5}) {
        record.area_level = level;
        draws({draw_mod(19, MONSTER_RING_WRAITH), draw_mod(19, MONSTER_MINOTAUR)});
        EXPECT_EQ(monster_choose(&record, "C"), level > 4 ? MONSTER_RING_WRAITH : MONSTER_MINOTAUR) << level;
    }
}

TEST(MonsterChooseDeathTest, LettersThatNoMonsterCanLiveInAreABrokenContract) {
    GameRecord record = combat_record();
    // No monster lives in "Z", and on water none but in "L": the drawing would never end.
    EXPECT_EXIT(monster_choose(&record, "Z"), testing::ExitedWithCode(1), "Error at [0-9]+ of monster");
    record.scenes[0].under_glyph = TILE_WATER;
    EXPECT_EXIT(monster_choose(&record, "VAEGH"), testing::ExitedWithCode(1), "Error at [0-9]+ of monster");
}

class MonsterScale : public CombatTest {
  protected:
    void scale(int type, int r4, int r5) {
        monster_create(type, &record.monster);
        draws({draw_mod(100, r4), draw_mod(100, r5)});
        monster_scale(&record, type);
        EXPECT_EQ(drawn(), 2) << "r4 and r5 are always drawn";
    }
};

TEST_F(MonsterScale, StrengthFromCombatStrLevelAndDraw) {
    struct Case {
        int combat_str, level, r4, strength;
    } cases[] = {
        {20, 1, 0, 15},   // (6 + 9) / 1 + 0.5
        {20, 1, 99, 8},   // 15 / 1.99 + 0.5
        {25, 1, 0, 16},   // 7.5 + 9 + 0.5 lies just below 17 in extended precision
        {20, 32, 50, 20}, // 15 * 2 / 1.5 + 0.5
        {0, 0, 0, 0},     // 0 ^ 0.2 is 0
    };
    for (const Case &c : cases) {
        record.combat_str = c.combat_str;
        record.area_level = c.level;
        scale(MONSTER_WOLFEN, c.r4, 0);
        EXPECT_EQ(record.monster.strength, c.strength) << c.combat_str << " at " << c.level << " r4 " << c.r4;
        EXPECT_EQ(record.monster.psi, 0);
    }
}

TEST_F(MonsterScale, PsiFromLevelAndDrawOnly) {
    struct Case {
        int combat_str, level, r5, psi;
    } cases[] = {
        {20, 1, 0, 12},   // 12 + 0.5
        {90, 1, 0, 12},   // the player's strength takes no part
        {20, 32, 50, 16}, // 2 * 12 / 1.5 + 0.5
        {20, 1, 99, 6},   // 12 / 1.99 + 0.5
    };
    for (const Case &c : cases) {
        record.combat_str = c.combat_str;
        record.area_level = c.level;
        scale(MONSTER_HARPY, 0, c.r5);
        EXPECT_EQ(record.monster.psi, c.psi) << c.level << " r5 " << c.r5;
    }
}

TEST_F(MonsterScale, NoStrengthStaysNone) {
    record.area_level = 7;
    record.combat_str = 100;
    scale(MONSTER_BARROW_WIGHT, 0, 0);
    EXPECT_EQ(record.monster.strength, 0);
    EXPECT_EQ(record.monster.psi, 37); // 7^0.2 * 25 + 0.5 = 37.39
}

TEST_F(MonsterScale, RewardAndProwess) {
    record.area_level = 2;
    record.experience = 5;
    scale(18, 0, 0);
    EXPECT_NEAR(record.reward, 53.740115, 1e-5);
    EXPECT_NEAR(record.prowess, 19.98983, 1e-4);

    record.area_level = 1;
    record.experience = 1000;
    scale(MONSTER_WOLFEN, 0, 0);
    EXPECT_EQ(double(record.reward), 1.0);
    EXPECT_NEAR(record.prowess, 85.79696, 1e-4);
}
