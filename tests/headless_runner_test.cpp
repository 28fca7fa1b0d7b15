// The headless runner's contract: tokens, delivery, exit statuses and the three dumps.
#include <gtest/gtest.h>

#include "io/rng.h"
#include "tests/runner.h"
#include "tests/scenario_support.h"

static const std::string NEW_WIZARD = new_fred("1");

TEST(HeadlessRunner, RefusesABadTokenBeforeTheGameStarts) {
    GameDir dir;
    RunResult run = dir.run("SPACE N\nFOO ENTER");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("FOO"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("position 3"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(run.screen.empty()) << "nothing is dumped for a refused script";
}

TEST(HeadlessRunner, ScriptEndingAtAPromptDumpsAndExitsThree) {
    GameDir dir;
    RunResult run = dir.run("SPACE # the title\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("script ended"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
    ASSERT_EQ(run.screen.rows(), SCREEN_ROWS);
    for (int y = 0; y < SCREEN_ROWS; y++)
        ASSERT_EQ(run.screen.columns(y), SCREEN_COLS);
    EXPECT_EQ(run.screen.row(14), "      Do you want to Load a game ?      ");
    EXPECT_EQ(run.screen.colour(6, 14), 6);
    EXPECT_FALSE(run.has_record()) << "no record exists before one is created or loaded";
}

TEST(HeadlessRunner, RecordDumpAfterCreationCarriesTheSeedOfTheClock) {
    for (uint32_t clock : {1u, 77u, 4294967295u}) {
        GameDir dir;
        RunResult run = dir.run(NEW_WIZARD, clock);
        ASSERT_EQ(run.status, 3);
        ASSERT_TRUE(run.has_record());
        GameRecord record = run.game();
        rng_srand(clock); // the first seed-clock reading is the one that seeds the world
        EXPECT_EQ(record.scenes[0].seed, rng_rand()) << clock;
        EXPECT_STREQ(record.name, "Fred");
    }
}

TEST(HeadlessRunner, ExtendedKeysAndTimeoutsAtUntimedPromptsTakeTheNextToken) {
    GameDir dir;
    RunResult run = dir.run("EXT SPACE TIMEOUT N EXT TIMEOUT F r e d ENTER 1");
    ASSERT_EQ(run.status, 3);
    ASSERT_TRUE(run.has_record());
    EXPECT_STREQ(run.game().name, "Fred");
}

TEST(HeadlessRunner, GameEndingByItselfPrintsTheExitText) {
    GameDir dir;
    RunResult run = dir.run(NEW_WIZARD + "Q Y");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("The Durnak 1.0 (04-Dec-01)\n", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    EXPECT_EQ(run.screen.rows(), SCREEN_ROWS);
    EXPECT_TRUE(run.has_record());
}

TEST(HeadlessRunner, ClockArgumentIsChecked) {
    GameDir dir;
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 4294967296").status, 2);
    EXPECT_EQ(dir.run("SPACE", 0, "--clock x1").status, 2);
    EXPECT_EQ(dir.run("SPACE", 0, "--clock -1").status, 2);
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 037777777777").status, 2) << "decimal, not octal: too big";
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 0xffffffff").status, 3);
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 04294967295").status, 3);
    // A leading zero keeps the number decimal: 010 seeds the world with 10.
    RunResult run = dir.run(NEW_WIZARD, 0, "--clock 010");
    ASSERT_TRUE(run.has_record());
    rng_srand(10);
    EXPECT_EQ(run.game().scenes[0].seed, rng_rand());
}

TEST(HeadlessRunner, PngIsTheWholePicture) {
    GameDir dir;
    RunResult run = dir.run("SPACE", 1, "--png shot.png");
    ASSERT_EQ(run.status, 3);
    std::vector<uint8_t> png = read_file(dir.file("shot.png"));
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    auto be32 = [&](size_t at) {
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    EXPECT_EQ(be32(16), 640);
    EXPECT_EQ(be32(20), 480);
}
