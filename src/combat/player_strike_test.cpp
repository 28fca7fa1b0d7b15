// The player's timed turn and the strike at head, body or legs.
#include <gtest/gtest.h>

#include "combat/combat_test_support.h"
#include "combat/monster.h"

// Checks the timed turn and the strike with scripted keys and scripted random draws, so that each
// outcome follows from known numbers. A test sets the record, queues its draws, makes the call,
// and then compares the record, the messages shown and often the number of draws used. The fixture
// zeroes prowess, which leaves damage to combat_str, strength, the aim and the second draw. Loops
// call keys("") before each case so that the messages compared belong to that case alone.
class PlayerStrike : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        record.prowess = 0;
    }
};

// Each key is tried on both sides of its limit: 4 and 5 for H, 6 and 7 for B, 8 and 9 for L.
TEST_F(PlayerStrike, EachKeyHitsWithinItsRange) {
    // Combat Str 40 against strength 20 is not overwhelming: the key's range decides.
    struct Case {
        int key, r1;
        bool hits;
    } cases[] = {{'H', 0, true},  {'H', 4, true}, {'H', 5, false}, {'B', 6, true},
                 {'B', 7, false}, {'L', 8, true}, {'L', 9, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.key) << " r1 " << c.r1);
        keys("");
        // A fresh record for each case, because a strike costs one stamina and the check below
        // expects 99 every time. It also replaces the prowess set by the fixture, which is why
        // that is zeroed again.
        record = combat_record();
        record.prowess = 0;
        record.combat_str = 40;
        record.monster.strength = 20;
        draws({draw_mod(10, c.r1), draw_mod(1000, 450)});
        player_strike(&record, c.key);
        EXPECT_EQ(record.stamina, 99);
        // A miss returns before the damage is drawn, so it uses one draw and a hit uses two.
        EXPECT_EQ(drawn(), c.hits ? 2 : 1);
        EXPECT_EQ(shown().at(0), c.hits ? "A Hit ..." : "You missed it !");
    }
}

// The monster loses whole points: at the legs 7 * 0.3 = 2.1 takes 2 and leaves 18. Prowess 100
// adds one point before the multiplier, so the body blow takes 8 instead of 7.
TEST_F(PlayerStrike, DamageByTheKeysMultiplier) {
    // (40 * 50 * 450 / 1000 - 20 * 10 + prowess) / 100 = 7 before the multiplier, 8 with prowess 100.
    struct Case {
        int key;
        double prowess;
        int strength_after;
        const char *damage;
        bool staggered;
    } cases[] = {
        {'H', 0, 6, "14 damage....", true},    // 40 > (20 - 14) * 4
        {'B', 0, 13, "7 damage....", false},   // 40 > 52 fails
        {'L', 0, 18, "2 damage....", false},   // 2.1
        {'B', 100, 12, "8 damage....", false}, // experience hits harder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.key) << " prowess " << c.prowess);
        keys("");
        record.combat_str = 40;
        record.prowess = c.prowess;
        record.monster.strength = 20;
        // The H case sets the flag and a damaging hit does not clear it, so without this the B
        // case would stagger too.
        record.monster_staggered = 0;
        draws({draw_mod(10, 0), draw_mod(1000, 450)});
        player_strike(&record, c.key);
        EXPECT_EQ(record.monster.strength, c.strength_after);
        EXPECT_EQ(record.monster_staggered, c.staggered ? 1 : 0);
        std::vector<std::string> expected = {"A Hit ...", c.damage};
        if (c.staggered) expected.push_back("The monster staggers defeated ...");
        EXPECT_EQ(shown(), expected);
    }
}

// The draw of 9 misses even at the legs, so only the overwhelming rule can make this a hit. The
// comparison is strict: 41 > 40 hits, 40 > 40 does not.
TEST_F(PlayerStrike, MoreThanFourTimesTheStrengthAlwaysHits) {
    for (int combat_str : {41, 40}) {
        keys("");
        record.combat_str = combat_str;
        // Set again for each round, as the hit at 41 lowers it, and 40 would then be overwhelming
        // as well.
        record.monster.strength = 10;
        draws({draw_mod(10, 9), draw_mod(1000, 500)});
        player_strike(&record, 'L');
        EXPECT_EQ(headless_was_shown("A Hit ..."), combat_str == 41) << combat_str;
    }
}

TEST_F(PlayerStrike, NoDamageClearsTheStaggerAndAMissDoesNot) {
    record.combat_str = 40;
    record.monster.strength = 20;
    record.monster_staggered = 1;
    // A 9 misses at the head, and the miss returns before it reaches the code that sets or clears
    // the flag.
    draws({draw_mod(10, 9), draw_any()});
    player_strike(&record, 'H');
    EXPECT_EQ(record.monster_staggered, 1) << "a miss";

    // At the head (2 * r2 - 200) / 100 * 2: -4 and 0.4, both below 1 and so no damage.
    for (int r2 : {0, 110}) {
        keys("");
        // Set again for each case, since the one before has just cleared it.
        record.monster_staggered = 1;
        draws({draw_mod(10, 0), draw_mod(1000, r2)});
        player_strike(&record, 'H');
        EXPECT_EQ(record.monster_staggered, 0) << r2;
        EXPECT_EQ(record.monster.strength, 20) << r2;
        EXPECT_EQ(shown(), (std::vector<std::string>{"A Hit ...", ".... but no damage"})) << r2;
    }
}

// The strength left is 24, and 40 > 24 * 4 fails, so this blow would not stagger the monster by
// itself. The message appears because the earlier stagger is still in force.
TEST_F(PlayerStrike, StaggerStaysThroughALighterHit) {
    record.combat_str = 40;
    record.monster.strength = 30;
    record.monster_staggered = 1;
    draws({draw_mod(10, 0), draw_mod(1000, 450)}); // (900 - 300) / 100 = 6 at the body
    player_strike(&record, 'B');
    EXPECT_EQ(record.monster.strength, 24);
    EXPECT_EQ(record.monster_staggered, 1);
    EXPECT_TRUE(headless_was_shown("The monster staggers defeated ..."));
}

// Strength 0 still passes the check for the stagger message and -2 does not, but the kill then
// sets both to 0.
TEST_F(PlayerStrike, KillingBlow) {
    // 40 against 10 at the head: r2 300 gives d 10 (strength 0), r2 350 gives 12 (strength -2).
    struct Case {
        int r2;
        bool staggers_shown;
    } cases[] = {{300, true}, {350, false}};
    for (const Case &c : cases) {
        keys("");
        record.combat_str = 40;
        record.monster.strength = 10;
        // Starts above zero so that the kill can be seen to clear it.
        record.monster.psi = 9;
        draws({draw_mod(10, 0), draw_mod(1000, c.r2)});
        player_strike(&record, 'H');
        EXPECT_EQ(record.monster.strength, 0);
        EXPECT_EQ(record.monster.psi, 0);
        EXPECT_EQ(record.monster_staggered, 1);
        EXPECT_EQ(headless_was_shown("The monster staggers defeated ..."), c.staggers_shown) << c.r2;
        EXPECT_EQ(shown().back(), "... killing the Monster !");
    }
}

// Both early returns come before any draw. The strength check is also ahead of the stamina cost,
// so a useless swing leaves stamina at 100.
TEST_F(PlayerStrike, NoStrengthToStrikeAndTheLastStamina) {
    record.monster.strength = 0;
    draws({});
    player_strike(&record, 'B');
    EXPECT_EQ(record.stamina, 100);
    EXPECT_EQ(drawn(), 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"Your sword avails you nought here"});

    keys("");
    record.monster.strength = 1;
    // At 1000 against 1 a hit would be certain, so an unchanged strength shows that exhaustion
    // ended the call first.
    record.combat_str = 1000;
    record.stamina = 1;
    draws({});
    player_strike(&record, 'H');
    EXPECT_EQ(record.stamina, 0);
    EXPECT_EQ(record.monster.strength, 1) << "the blow is never struck";
    EXPECT_EQ(drawn(), 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"You fatally exhaust yourself"});
}

// S is a valid key for the turn but has no entry among the strike keys, so the lookup gives null
// and IO_CHECK ends the program. The pattern fixes the module name and leaves the number open.
TEST(PlayerStrikeDeathTest, OnlyHeadBodyOrLegs) {
    GameRecord record = combat_record();
    EXPECT_EXIT(player_strike(&record, 'S'), testing::ExitedWithCode(1), "Error at [0-9]+ of monster");
}

// Needs no setup of its own, as each case below starts from a new record.
class PlayerTurn : public CombatTest {};

// The turn compares capitals only, so the case with a small h also shows that keys are folded
// before they reach it. After S, the second token answers the spell's own question.
TEST_F(PlayerTurn, KeysAtTheStrikePrompt) {
    struct Case {
        const char *script;
        int drawn;
        int stamina;
        const char *last;
    } cases[] = {
        {"TIMEOUT", 0, 100, "Too slow ... Too slow"},
        {"X", 0, 100, "**** Strike Quickly ****"},
        {"h", 1, 99, "You missed it !"},
        {"S TIMEOUT", 0, 100, "Too slow ... Too slow"},
        {"S 4", 0, 100, "No such spell ..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        keys(c.script);
        record = combat_record();
        // One draw serves all the cases: only h uses it, and 9 misses at the head, so no damage
        // draw is needed.
        draws({draw_mod(10, 9)});
        player_turn(&record);
        EXPECT_EQ(drawn(), c.drawn);
        EXPECT_EQ(record.stamina, c.stamina);
        EXPECT_EQ(shown().front(), "**** Strike Quickly ****");
        EXPECT_EQ(shown().back(), c.last);
        // Tokens left over would mean that the turn asked for fewer keys than the script holds.
        EXPECT_EQ(headless_tokens_left(), 0);
    }
}
