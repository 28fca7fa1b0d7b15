// The shared square behaviour: square events, the encounter roll, entering a scene and the protocol's checks.
#include "scenes/class.h"

#include <gtest/gtest.h>

#include "platform/backend_headless.h"
#include "scenes/scene_test_support.h"
#include "tests/headless_support.h"

// Runs the shared scene code against a headless screen with random outcomes pinned down. A test
// that needs certain draws searches for the first seed that yields them, reseeds with it and only
// then calls the code, because the search itself moves the generator. Comparing generator states
// afterwards shows how many draws were used. Other tests set up the record and grid by hand and
// check the answer, the stack or the fatal exit.
TEST(SquareEvent, EachOutcome) {
    // Factors 1.25 and 0.75: at level 4 the magic squares give 4 x 1.25 + 2 PSI and 4 x 0.75 + 1 combat.
    struct Case {
        int a; // r2 % 6
        int level;
        const char *message;
        // Expected changes against the copy taken before the event, not final values.
        int combat, psi, stamina;
        bool gold;
    };
    // Levels 4 and 1 show the circle's halving rounding up, and level 1 shows the factors being
    // truncated: 0.75 becomes 0, leaving only the added 1.
    const Case cases[] = {
        {0, 4, "A Circle of Evil... Depart in Haste", 2, -2, -20, false},
        {0, 1, "A Circle of Evil... Depart in Haste", 1, -1, -20, false},
        {1, 4, "A Hoard of Gold", 0, 0, 0, true},
        {2, 2, "A Hoard of Gold", 0, 0, 0, true},
        {3, 4, "You feel the Aura of the Deep Magic", 4, 7, 0, false},
        {4, 4, "A place of Ancient power", 4, 7, 0, false},
        {5, 1, "A place of Ancient power", 1, 3, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a);
        headless_start("");
        GameRecord record = scene_test_record();
        record.area_level = c.level;
        record.psi_factor = 1.25;
        record.combat_factor = 0.75;
        // The first draw must be divisible by 3 to get past the plain stamina gain; the second
        // picks the outcome.
        uint32_t seed = seed_where({[](int r) { return r % 3 == 0; }, [&](int r) { return r % 6 == c.a; }});
        rng_srand(seed);
        rng_rand();
        rng_rand();
        // The third draw sizes the hoard, so it is read ahead here and the generator is then set
        // back for the event.
        int r3 = rng_rand();
        rng_srand(seed);
        GameRecord before = record;
        class_square_event(&record);
        EXPECT_TRUE(headless_was_shown(c.message));
        EXPECT_EQ(record.combat_str - before.combat_str, c.combat);
        EXPECT_EQ(record.psi_str - before.psi_str, c.psi);
        EXPECT_EQ(record.stamina - before.stamina, c.stamina);
        // Compared as a total, which relies on the base record starting without treasure.
        EXPECT_EQ(record.treasure, c.gold ? (r3 % 100) * c.level + 100 : 0);
    }
}

TEST(SquareEvent, TwoTimesInThreeOnlyStaminaAndOneDraw) {
    headless_start("");
    GameRecord record = scene_test_record();
    uint32_t seed = seed_where({[](int r) { return r % 3 != 0; }});
    uint64_t after_one = state_after(seed, 1);
    // state_after leaves the generator one draw on, so it must be reseeded before the call.
    rng_srand(seed);
    class_square_event(&record);
    // The base record's 100 plus the 10 gained.
    EXPECT_EQ(record.stamina, 110);
    EXPECT_EQ(rng_state(), after_one);
    EXPECT_TRUE(headless_messages().empty());
}

TEST(EncounterRoll, DrawsOneNumberWhenNothingIsMet) {
    headless_start("");
    GameRecord record = scene_test_record();
    uint32_t seed = seed_where({[](int r) { return r % 3 != 0; }});
    uint64_t after_one = state_after(seed, 1);
    rng_srand(seed);
    EXPECT_EQ(class_try_encounter(&record), 0);
    EXPECT_EQ(rng_state(), after_one);
    EXPECT_EQ(record.in_combat, 0);
}

TEST(ClassEnter, DerivedSeedWrapsInThirtyTwoBits) {
    headless_start("");
    GameRecord record = scene_test_record();
    // The largest signed 32-bit value: adding 2065 gives 2147485712, which only fits unsigned.
    record.scenes[0].seed = 2147483647;
    record.scenes[0].x = 38;
    record.scenes[0].y = 16;
    record.turns = 12;
    // class_enter begins by hiding the player, which writes back the ground that this message
    // stores in the entry.
    class_message(MSG_SHOW, &record, nullptr);
    class_enter(&record, KIND_WOODS);
    rng_srand(2147483647u + 3u * 317u + 38u * 7u + 16u * 53u);
    // The entry keeps the first draw after reseeding, not the sum itself.
    int expected_seed = rng_rand();
    ASSERT_EQ(record.scene_index, 1);
    EXPECT_EQ(record.scenes[1].seed, expected_seed);
    EXPECT_EQ(record.scenes[1].kind, KIND_WOODS);
    EXPECT_EQ(record.scenes[1].x, 20);
    EXPECT_EQ(record.scenes[1].y, 16);
    EXPECT_EQ(record.exit_turn, 18);
    EXPECT_EQ(record.scenes[0].x, 38) << "the parent keeps the entrance square";
}

TEST(ClassEnter, FullStackRefusesThePush) {
    headless_start("");
    GameRecord record = scene_test_record();
    // Fills the stack up to its last index, so the next push has no slot left.
    for (int i = 1; i < SCENE_STACK_SIZE; i++)
        scene_test_push(&record, KIND_LAIR, i)->x = 7;
    GameRecord before = record;
    class_enter(&record, KIND_TOWER);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST(ClassDefault, ExitSquaresLeaveOnlyAfterTheExitTurn) {
    // On the overland map the frame only blocks; in a sub-scene it leaves once turns > exit_turn.
    struct Case {
        int scene_index, turns, exit_turn, expected;
    };
    // The middle case pins the strict comparison: on the exit turn itself the way out is still
    // barred.
    const Case cases[] = {{0, 100, 0, MOVE_BLOCKED}, {1, 6, 6, MOVE_BLOCKED}, {1, 7, 6, MOVE_LEFT}};
    for (const Case &c : cases) {
        headless_start("");
        GameRecord record = scene_test_record();
        if (c.scene_index) scene_test_push(&record, KIND_WOODS, 5);
        record.turns = c.turns;
        record.exit_turn = c.exit_turn;
        // One tile on the grid is enough, since the check reads the square back from there and
        // needs no drawn scene.
        io_put(4, 4, 3, TILE_BOUNDARY);
        record_scene(&record)->x = 4;
        record_scene(&record)->y = 4;
        // No MOVE_ answer is -1, so a result left unwritten would show.
        int result = -1;
        class_default(MSG_CHECK_MOVE, &record, &result);
        EXPECT_EQ(result, c.expected) << c.scene_index << " " << c.turns;
        EXPECT_EQ(record.scene_index, c.expected == MOVE_LEFT ? 0 : c.scene_index);
    }
}

TEST(ClassDefault, ProtocolBreachesAreFatal) {
    // The number is matched loosely so that moving a check within its source does not break the
    // test.
    const char *pattern = "Error at [0-9]+ of class\\.";
    auto check = [](int msg, void *out, int kind) {
        headless_start("");
        GameRecord record = scene_test_record();
        record.scenes[0].kind = kind;
        class_message(msg, &record, out);
    };
    EXPECT_EXIT(check(MSG_CHECK_MOVE, nullptr, KIND_OVERLAND), ::testing::ExitedWithCode(1), pattern);
    // Kinds 6 and -1 lie just outside the two ends of the valid range.
    EXPECT_EXIT(check(MSG_SHOW, nullptr, 6), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT(check(MSG_SHOW, nullptr, -1), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT(class_message(MSG_SHOW, nullptr, nullptr), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT(
        {
            headless_start("");
            GameRecord record = scene_test_record();
            char letters[HABITAT_SIZE];
            class_default(MSG_HABITAT, &record, letters);
        },
        ::testing::ExitedWithCode(1), pattern);
    headless_start("");
    GameRecord record = scene_test_record();
    GameRecord before = record;
    // Both values lie outside the message enum and reach the empty default branch.
    class_default(7, &record, nullptr);
    class_default(-3, &record, nullptr);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "unknown messages do nothing";
}
