// The monster's turn: choice of attack, the strike table, the bolt, last energy and heavy hits.
#include <gtest/gtest.h>

#include "combat/combat_test_support.h"
#include "combat/monster.h"

class MonsterStrike : public CombatTest {};

// A head blow shows the whole chain: 5.3 * 3 = 15.9 takes 15 stamina, is shown as 16, and, being
// above 9, takes the whole part of 15.9 / 6 = 2.65, so 2, from Combat Str. The chest's 7.95 is
// below that limit and leaves Combat Str alone.
TEST_F(MonsterStrike, EachRowOfTheStrikeTable) {
    // Strength 11 pays 1; (10 * 75 * 840 / 1000 - 10 * 10 - 0) / 100 = 5.3 before the multiplier.
    struct Row {
        // The remainder by 10 of the first draw, which is the row's index in the strike table.
        int r1;
        const char *text;
        int stamina_lost;
        const char *damage; // nullptr on a miss
        int combat_str_lost;
    } rows[] = {
        {0, "It swings at you... and misses", 0, nullptr, 0},
        {1, "Your blade defects the blow", 0, nullptr, 0},
        {2, "... but hesitates, unsure ...", 0, nullptr, 0},
        {3, "It strikes your head !", 15, "You take 16 damage...", 2}, // 15.9
        {4, "Your chest is struck!", 7, "You take 8 damage...", 0},    // 7.95
        {5, "Your chest is struck!", 7, "You take 8 damage...", 0},
        {6, "A strike to your sword arm !", 5, "You take 5 damage...", 0}, // 5.3
        {7, "A strike to your sword arm !", 5, "You take 5 damage...", 0},
        {8, "A blow to your body !", 6, "You take 7 damage...", 0},  // 6.89
        {9, "It catches your legs !", 2, "You take 3 damage...", 0}, // 2.65
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.r1);
        // A fresh back end empties the message log, so that shown() below holds this row's
        // messages only.
        keys("");
        record = combat_record();
        record.monster.strength = 11;
        record.monster.psi = 3;
        record.combat_str = 10;
        record.prowess = 0;
        draws({draw_mod(10, row.r1), draw_mod(1000, 840)});
        monster_strike(&record);

        EXPECT_EQ(record.monster.strength, 10);
        EXPECT_EQ(record.monster.psi, 3);
        EXPECT_EQ(record.stamina, 100 - row.stamina_lost);
        EXPECT_EQ(record.combat_str, 10 - row.combat_str_lost);
        EXPECT_EQ(double(record.reward), 8.0);
        std::vector<std::string> expected = {row.text};
        if (row.damage) expected.push_back(row.damage);
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(drawn(), row.damage ? 2 : 1) << "a miss draws no second number";
    }
}

TEST_F(MonsterStrike, ArmourSavesFromDamageBelowOne) {
    // (10 * 75 * 999 / 1000 - 65 * 10 - 19.99) / 100 = 0.79 at the arm.
    record.prowess = 19.99;
    // One point pays for the blow, which leaves the 10 of the sum above.
    record.monster.strength = 11;
    record.combat_str = 65;
    draws({draw_mod(10, 6), draw_mod(1000, 999)});
    monster_strike(&record);
    EXPECT_EQ(record.stamina, 100);
    // The armour's return comes before the wear on Combat Str, so neither value moves.
    EXPECT_EQ(record.combat_str, 65);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"A strike to your sword arm !", "... saved by your Armour"}));
}

TEST_F(MonsterStrike, HeavyBlowsWearDownCombatStr) {
    // Strength 41 pays 1; arm row (1); 40 * 75 * r2 / 1000 = 3 r2.
    struct Case {
        int r2, combat_str;
        int stamina_lost, combat_str_after;
    } cases[] = {
        {330, 9, 9, 9},    // d = (990 - 90) / 100 = 9: no loss
        {350, 10, 9, 9},   // d = 9.5: 1
        {500, 30, 12, 28}, // d = 12: 2
    };
    for (const Case &c : cases) {
        record = combat_record();
        record.monster.strength = 41;
        record.combat_str = c.combat_str;
        record.prowess = 0;
        draws({draw_mod(10, 6), draw_mod(1000, c.r2)});
        monster_strike(&record);
        EXPECT_EQ(record.stamina, 100 - c.stamina_lost) << c.r2;
        EXPECT_EQ(record.combat_str, c.combat_str_after) << c.r2;
    }
}

TEST_F(MonsterStrike, LastStrengthIsSpentWithoutADraw) {
    // Paying 1 leaves 0, which already counts as spent for a strike. The 30 PSI is lost with it,
    // and the reward of 8 is halved to 4.
    record.monster.strength = 1;
    record.monster.psi = 30;
    // No draw has to pass a test here; the call only marks the starting point from which drawn()
    // counts.
    draws({});
    monster_strike(&record);
    EXPECT_EQ(record.monster.strength, 0);
    EXPECT_EQ(record.monster.psi, 0);
    EXPECT_EQ(double(record.reward), 4.0);
    EXPECT_EQ(record.stamina, 100);
    EXPECT_EQ(drawn(), 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"Using its last energy in the attempt"});
}

// The damage comes to about 5.47 billion, beyond the int range, so monster_whole holds it to the
// largest int. Stamina and Combat Str would then both fall below the smallest int and must stop
// there instead of wrapping round to positive values.
TEST_F(MonsterStrike, ExtremeValuesStayInRange) {
    record.monster.strength = 2147483647;
    record.combat_str = -2147483647 - 1;
    record.stamina = -2147483647;
    record.prowess = 0;
    draws({draw_mod(10, 3), draw_mod(1000, 999)});
    monster_strike(&record);
    EXPECT_EQ(record.stamina, -2147483647 - 1);
    EXPECT_EQ(record.combat_str, -2147483647 - 1);
}

class MonsterBolt : public CombatTest {
  protected:
    // The base set-up must run first: it starts the back end and makes a missing key fail the
    // test. A bolt's damage does not use strength, so 0 serves every case here.
    void SetUp() override {
        CombatTest::SetUp();
        record.monster.strength = 0;
        record.prowess = 0;
    }
};

// The loss is the whole part of d / 5, taken only above 9. With r1 110 and PSI Str 40, (990 - 40)
// / 100 = 9.5 and 9.5 / 5 = 1.9, so 1 is lost and 39 remains.
TEST_F(MonsterBolt, HeavyBoltsWearDownPsiStrEvenWhenTheyMiss) {
    // PSI 50: 50 * 180 * r1 / 1000 = 9 r1.
    struct Case {
        int r1, psi_str, psi_str_after, stamina_lost;
    } cases[] = {
        {100, 0, 0, 9},    // d = 9
        {110, 40, 39, 9},  // d = 9.5
        {140, 60, 58, 12}, // d = 12
        {170, 30, 27, 15}, // d = 15: a fifth of it
    };
    for (const Case &c : cases)
        for (bool misses : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.r1 << (misses ? " missing" : " hitting"));
            keys("");
            // The record is not rebuilt between rounds, so each value the bolt changes is set
            // again.
            record.monster.psi = 50;
            record.psi_str = c.psi_str;
            record.stamina = 100;
            // The second number decides the miss: a remainder of 0 by 4 misses, the other three
            // hit.
            draws({draw_mod(1000, c.r1), [misses](int r) { return (r % 4 == 0) == misses; }});
            monster_bolt(&record);
            EXPECT_EQ(record.monster.psi, 45);
            EXPECT_EQ(record.psi_str, c.psi_str_after);
            EXPECT_EQ(record.stamina, 100 - (misses ? 0 : c.stamina_lost));
            // Hit or miss, a bolt that is paid for takes two numbers, one for the damage and one
            // for the miss.
            EXPECT_EQ(drawn(), 2);
            if (misses) {
                EXPECT_EQ(shown(), (std::vector<std::string>{"Hurling a lightning bolt at you !",
                                                             "... Missed you !"}));
            } else {
                EXPECT_TRUE(headless_was_shown("It strikes home !"));
            }
        }
}

TEST_F(MonsterBolt, MissIsTestedBeforeTheShield) {
    record.monster.psi = 20;
    // At 20 PSI the bolt is worth at most 20 * 180 * 999 / 1000 = 3596.4, so taking away 5000
    // leaves d negative.
    record.psi_str = 5000; // d < 1 whatever r1
    for (bool misses : {true, false}) {
        keys("");
        draws({draw_any(), [misses](int r) { return (r % 4 == 0) == misses; }});
        record.monster.psi = 20;
        monster_bolt(&record);
        EXPECT_EQ(shown().back(), misses ? "... Missed you !" : "Your PSI Shield protects you");
        EXPECT_EQ(record.stamina, 100);
        EXPECT_EQ(record.psi_str, 5000);
    }
}

// With r1 999, a PSI of 1 gives (179.82 + 2000) / 100 = 21.8 and a PSI of 5 gives 28.99, so unhurt
// stamina can only mean that the bolt was never finished.
TEST_F(MonsterBolt, LastPsiRules) {
    // 1 to 4 PSI cannot pay the 5: the last energy, after r1 only; exactly 5 hurls a full bolt.
    for (int psi : {1, 4, 5}) {
        SCOPED_TRACE(psi);
        keys("");
        record.monster.psi = psi;
        record.reward = 8;
        // Such a bolt also wears PSI Str down, which is why it is set anew for each PSI.
        record.psi_str = -2000; // makes any bolt hurt: d > 20
        draws({draw_mod(1000, 999), draw_mod(4, 1)});
        monster_bolt(&record);
        bool last = psi < 5;
        // PSI ends at 0 either way, by monster_last_energy or by 5 - 5, so the reward, the draws
        // and the message tell the two apart.
        EXPECT_EQ(record.monster.psi, 0);
        EXPECT_EQ(record.monster.strength, 0);
        EXPECT_EQ(double(record.reward), last ? 4.0 : 8.0);
        EXPECT_EQ(drawn(), last ? 1 : 2);
        EXPECT_EQ(headless_was_shown("Using its last energy in the attempt"), last);
        EXPECT_EQ(record.stamina < 100, !last);
        record.stamina = 100;
    }
}

class MonsterAttack : public CombatTest {};

// The cases stand on the edges of the choice: equal strength and PSI strikes, 6 PSI is too little
// for a toss, and 7 is enough. With no strength the bolt is forced, without a toss at 6 PSI and
// against the toss at 10.
TEST_F(MonsterAttack, ChoiceOfStrikeOrBolt) {
    // The strike path is given a miss row (one draw), the bolt path a miss (two draws).
    struct Case {
        int strength, psi;
        bool choice_drawn;
        int choice; // remainder by 2 of the choosing number
        bool bolt;
    } cases[] = {
        {20, 20, false, 0, false}, {5, 6, false, 0, false}, {5, 7, true, 0, true},
        {5, 7, true, 1, false},    {0, 6, false, 0, true},  {0, 10, true, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength << "/" << c.psi << " choice " << c.choice);
        keys("");
        record = combat_record();
        record.monster.strength = c.strength;
        record.monster.psi = c.psi;
        record.psi_str = 1000;
        std::vector<DrawTest> tests;
        if (c.choice_drawn) tests.push_back(draw_mod(2, c.choice));
        // A draw that misses on both paths: a miss row for the strike, r2 % 4 = 0 for the bolt.
        tests.push_back([](int r) { return r % 10 == 0 && r % 4 == 0; });
        // Only the bolt reaches this number, as its miss test; a strike has already ended on row
        // 0.
        tests.push_back(draw_mod(4, 0));
        draws(tests);
        monster_attack(&record, MONSTER_ORC);
        EXPECT_EQ(shown().at(0), "The Creature attacks...");
        EXPECT_EQ(shown().at(1),
                  c.bolt ? "Hurling a lightning bolt at you !" : "It swings at you... and misses");
        // The toss, when there is one, adds one draw to the two of a bolt or the one of a missed
        // strike.
        EXPECT_EQ(drawn(), (c.choice_drawn ? 1 : 0) + (c.bolt ? 2 : 1));
    }
}
