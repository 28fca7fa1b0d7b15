// The frame of a fight: surprise, the alternation of turns, and whole encounters on the overland map.
#include <gtest/gtest.h>

#include "combat/combat_test_support.h"
#include "combat/monster.h"
#include "game/player_test_support.h"
#include "io/io.h"

// Drives the surprise, the bare fight and the whole encounter with scripted keys and fixed random
// draws, then checks the record, the messages and the number of draws. The surprise and fight
// tests name their draws directly. The encounter tests first search for a seed, because choosing
// the monster can take a varying number of draws before the ones that matter. Messages are
// compared in order where the sequence of turns is the point.
class MonsterSurprise : public CombatTest {};

TEST_F(MonsterSurprise, AnswersToTheQuestion) {
    struct Case {
        int r6;
        const char *script;
        int result;
    } cases[] = {
        {5, "R", SURPRISE_NONE}, // no question: the key stays unread
        {6, "R", SURPRISE_RETREAT}, {9, "r", SURPRISE_RETREAT},    {6, "A", SURPRISE_ATTACK},
        {7, "X", SURPRISE_NONE},    {6, "TIMEOUT", SURPRISE_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r6 << " " << c.script);
        keys(c.script);
        record = combat_record();
        draws({draw_mod(10, c.r6)});
        EXPECT_EQ(monster_surprise(&record), c.result);
        EXPECT_EQ(drawn(), 1);
        bool asked = c.r6 >= 6;
        // A roll of 5 must leave the scripted key unread; from 6 on the question consumes it, even
        // when it is X or a timeout.
        EXPECT_EQ(headless_tokens_left(), asked ? 0 : 1);
        EXPECT_EQ(headless_was_shown("You have surprise... attack or retreat?"), asked);
        EXPECT_EQ(headless_was_shown("Knavish Coward !"), c.result == SURPRISE_RETREAT);
        // Attacking redraws the status panel, whose monster line starts with the name.
        EXPECT_EQ(Screen::live().glyph(0, 23), c.result == SURPRISE_ATTACK ? 'O' : 0);
        if (asked) {
            EXPECT_EQ(Screen::live().row(SCREEN_MESSAGE_ROW), std::string(SCREEN_COLS, ' '))
                << "the question is taken away";
        }
    }
}

class MonsterFight : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        // With one point left, a single H ends the fight: the strike takes stamina to 0 and
        // returns before it draws a number.
        record.stamina = 1;
    }
};

TEST_F(MonsterFight, TurnsAlternateFromTheSideNamed) {
    // The player loses a turn, the monster misses, the player exhausts the last stamina.
    keys("X H");
    // This draw belongs to the monster's attack, where remainder 0 is a miss. The fatal H draws
    // nothing, hence the count of 1 below.
    draws({draw_mod(10, 0)});
    monster_fight(&record, MONSTER_ORC, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"**** Strike Quickly ****", "The Creature attacks...",
                                                 "It swings at you... and misses", "**** Strike Quickly ****",
                                                 "You fatally exhaust yourself"}));
    EXPECT_EQ(record.stamina, 0);
    EXPECT_EQ(drawn(), 1);
}

TEST_F(MonsterFight, StaggeredMonsterLosesItsTurns) {
    // The monster is given the first turn. Staggered, it passes without a message or a draw;
    // otherwise it attacks and misses. Both passes then end with the player's H.
    for (int staggered : {1, 0}) {
        keys("H");
        // The previous pass ended at 0, which would stop the next fight before its first turn.
        record.stamina = 1;
        record.monster_staggered = staggered;
        draws({draw_mod(10, 0)});
        monster_fight(&record, MONSTER_ORC, 0);
        EXPECT_EQ(headless_was_shown("The Creature attacks..."), staggered == 0) << staggered;
        EXPECT_EQ(shown().back(), "You fatally exhaust yourself");
        EXPECT_EQ(drawn(), staggered ? 0 : 1);
    }
}

// The player is to go first with no keys scripted, so a turn begun by mistake would show its
// prompt. PSI -6 cancels strength 6, and that sum of 0 already ends the fight.
TEST_F(MonsterFight, SpentSidesFightNoMore) {
    struct Case {
        int stamina, strength, psi;
    } cases[] = {{0, 10, 10},
                 {5, 0, 0},
                 {5, 6, -6},
                 {5, -2147483647 - 1, -2147483647 - 1}}; // the last sum is taken without overflow
    for (const Case &c : cases) {
        keys("");
        record.stamina = c.stamina;
        record.monster.strength = c.strength;
        record.monster.psi = c.psi;
        monster_fight(&record, MONSTER_ORC, 1);
        EXPECT_TRUE(shown().empty()) << c.stamina << " " << c.strength << " " << c.psi;
    }
}

// A whole encounter on the overland map; the seed is chosen by what follows the monster's selection.
class MonsterEncounter : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        record.in_combat = 0;
        // Set beforehand so that the tests can tell a fight, which clears the flag, from a
        // retreat, which does not.
        record.monster_staggered = 1;
        char letters[HABITAT_SIZE] = {};
        class_message(MSG_HABITAT, &record, letters);
        habitat = letters;
        ASSERT_FALSE(habitat.empty());
    }
    // Seeds so that after the selection, r4 and r5 the further draws pass the tests; gives the type.
    int meet(const std::vector<DrawTest> &after) {
        for (uint32_t s = 0;; s++) {
            // Choosing writes the monster into its record, so each trial works on a copy and
            // leaves the real record for the encounter.
            GameRecord scratch = record;
            rng_srand(s);
            int type = monster_choose(&scratch, habitat.c_str());
            // These two discarded numbers stand for r4 and r5, which monster_scale draws for every
            // monster.
            rng_rand();
            rng_rand();
            bool all = true;
            for (const DrawTest &test : after)
                all = all && test(rng_rand());
            if (all) {
                seed = s;
                // Seeding again rewinds the generator, so the encounter repeats the draws just
                // tested, selection included.
                rng_srand(s);
                return type;
            }
        }
    }
    std::string habitat;
};

TEST_F(MonsterEncounter, AnnouncedThenTheSurpriseAndTheRetreat) {
    keys("R");
    // The first draw after scaling is the surprise roll, and 6 is the lowest that asks the
    // question.
    meet({draw_mod(10, 6)});
    monster_encounter(&record);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Beware. Thou hast encountered ...",
                                        std::string("... an evil ") + record.monster.name,
                                        "You have surprise... attack or retreat?", "Knavish Coward !"}));
    EXPECT_EQ(record.in_combat, 0);
    // A retreat returns before the reward is added, so the starting 5 stays.
    EXPECT_EQ(double(record.experience), 5.0);
    EXPECT_EQ(record.monster_staggered, 1) << "the retreat leaves the flag alone";
    EXPECT_NE(habitat.find(record.monster.habitat), std::string::npos);
}

TEST_F(MonsterEncounter, WonBySleepGainsHalfTheReward) {
    keys("A S 1");
    record.psi_str = 100;
    // Surprise, a contest of at least 4 * 30 against PSI of at most 50 at level 1, an even sleep roll.
    int type = meet({draw_mod(10, 6), [](int r) { return r % 100 >= 30; }, draw_mod(2, 0)});
    monster_encounter(&record);
    EXPECT_EQ(record.in_combat, 0);
    // The sleep spell costs 5 stamina, and the monster gets no turn to take more.
    EXPECT_EQ(record.stamina, 95);
    EXPECT_EQ(record.monster_staggered, 0);
    // At area level 1 the full reward is type + 1, because 1 to the power 1.5 is 1; sleep halves
    // it.
    EXPECT_EQ(double(record.reward), (type + 1) * 0.5);
    EXPECT_EQ(double(record.experience), 5 + (type + 1) * 0.5);
    EXPECT_NEAR(record.prowess, 19.98983, 1e-4);
    EXPECT_EQ(Screen::live().glyph(0, 23), record.monster.name[0])
        << "the monster line was shown during the fight";
}

TEST_F(MonsterEncounter, LostFightGainsNothing) {
    // The attack answer gives the player the first turn, and H at stamina 1 loses the fight before
    // the monster can act.
    keys("A H");
    record.stamina = 1;
    meet({draw_mod(10, 8)});
    monster_encounter(&record);
    EXPECT_EQ(record.in_combat, 0);
    EXPECT_EQ(record.stamina, 0);
    EXPECT_EQ(double(record.experience), 5.0);
    EXPECT_FALSE(headless_was_shown("The Creature attacks..."));
}

TEST_F(MonsterEncounter, WithoutSurpriseTheMonsterActsFirst) {
    keys("H");
    record.stamina = 1;
    meet({draw_mod(10, 2)});
    monster_encounter(&record);
    // Guards the index below. The two announcement lines come first, so the third message shows
    // who began; the outcome of the attack is left open.
    ASSERT_GE(shown().size(), 3u);
    EXPECT_EQ(shown()[2], "The Creature attacks...");
    EXPECT_FALSE(headless_was_shown("You have surprise... attack or retreat?"));
    EXPECT_EQ(record.in_combat, 0);
}
