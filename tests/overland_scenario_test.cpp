// Whole games on the overland map through the headless runner: creation, the map, walking, castles, saving
// and loading, quitting and the rating.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/exit_status.h"
#include "scenes/class.h"
#include "tests/runner.h"
#include "tests/scenario_support.h"

namespace {

// Most tests here start from this script and append keys with no space of their own ("E", "4"), so
// it has to end in a separator. When the keys run out the game stops with EXIT_STATUS_INPUT_ENDED,
// which leaves the record and screen as they stood at the last prompt.
const std::string NEW_WIZARD = new_fred("1");

// Row of the path tile in each column 2-37; -1 when a column has none or more than one.
std::vector<int> path_rows(const RunResult &run) {
    // Indexed by map column with no offset, so columns 0, 1, 38 and 39 exist but stay -1.
    std::vector<int> rows(40, -1);
    for (int x = 2; x <= 37; x++) {
        int found = 0;
        for (int y = 0; y < 18; y++)
            if (run.screen.glyph(x, y) == TILE_PATH_UP || run.screen.glyph(x, y) == TILE_PATH_DOWN) {
                rows[x] = y;
                found++;
            }
        // With path tiles in rows 5 and 9 the loop leaves 9 here. Resetting it to -1 makes a
        // doubled column fail just as a gap does.
        if (found != 1) rows[x] = -1;
    }
    return rows;
}

} // namespace

TEST(OverlandMap, KeepsItsShapeForManySeeds) {
    for (uint32_t clock = 1; clock <= 12; clock++) {
        SCOPED_TRACE(clock);
        GameDir dir;
        // The factor spreads the twelve seeds from 7919 to 95028. A new directory each round keeps
        // slots from carrying over.
        RunResult run = dir.run(NEW_WIZARD, clock * 7919u);
        ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
        ASSERT_EQ(run.screen.rows(), SCREEN_ROWS);
        for (int x = 0; x < 40; x++) {
            EXPECT_EQ(run.screen.glyph(x, 0), TILE_EDGE);
            EXPECT_EQ(run.screen.glyph(x, 17), TILE_EDGE);
        }
        for (int y = 1; y <= 16; y++) {
            EXPECT_EQ(run.screen.glyph(0, y), TILE_EDGE);
            EXPECT_EQ(run.screen.glyph(39, y), TILE_EDGE);
        }
        std::vector<int> rows = path_rows(run);
        for (int x = 2; x <= 37; x++) {
            // Stops the test here, since a -1 would make the range and neighbour checks below
            // meaningless.
            ASSERT_NE(rows[x], -1) << "column " << x << " needs exactly one path tile";
            EXPECT_GE(rows[x], 3);
            EXPECT_LE(rows[x], 16);
            // Column 2 has no path neighbour on its left (rows[1] is always -1), so the comparison
            // starts at column 3. A change of at most one row is what lets the walking test follow
            // the path with 6, 3 and 9 alone.
            if (x > 2) {
                EXPECT_LE(std::abs(rows[x] - rows[x - 1]), 1);
            }
        }
        EXPECT_EQ(run.screen.glyph(1, 8), TILE_PLAYER) << "the player starts on the first castle";
        // The player's tile hides the castle he stands on, so only the far one is counted. The
        // hidden one is checked through under_glyph below.
        EXPECT_EQ(run.screen.count(TILE_CASTLE), 1) << "the other castle lies at the far end";
        EXPECT_EQ(run.screen.count(TILE_TOWER), 1);
        EXPECT_EQ(run.screen.count(TILE_SWAMP), 4);
        EXPECT_EQ(run.screen.count(TILE_WOODS), 4);
        int far_castles = 0;
        for (int y = 2; y <= 16; y++)
            far_castles += run.screen.glyph(38, y) == TILE_CASTLE;
        EXPECT_EQ(far_castles, 1);
        // x stops at 37 so that the look at x + 1 stays inside the frame.
        for (int y = 1; y <= 16; y++)
            for (int x = 1; x <= 37; x++)
                if (run.screen.glyph(x, y) == TILE_SWAMP || run.screen.glyph(x, y) == TILE_WOODS) {
                    int left = run.screen.glyph(x - 1, y), right = run.screen.glyph(x + 1, y);
                    // A pair lies side by side in one row: with swamp at columns 10 and 11, column
                    // 10 passes by its right neighbour and column 11 by its left.
                    EXPECT_TRUE(left == run.screen.glyph(x, y) || right == run.screen.glyph(x, y))
                        << "entrances come in pairs";
                }
        GameRecord record = run.game();
        EXPECT_EQ(record.area_level, 1);
        EXPECT_EQ(record.scenes[0].under_glyph, TILE_CASTLE);
        EXPECT_EQ(record.scenes[0].under_colour, 6);
    }
}

// The second game also asks for the rating, so this shows too that the extra key leaves the map
// alone. Two directories keep the games apart.
TEST(OverlandMap, SameSeedDrawsTheSameMap) {
    GameDir a, b;
    RunResult first = a.run(NEW_WIZARD, 4242), second = b.run(NEW_WIZARD + "E", 4242);
    ASSERT_EQ(first.screen.rows(), SCREEN_ROWS);
    for (int y = 0; y < 18; y++)
        EXPECT_EQ(first.screen.row(y), second.screen.row(y));
    for (int y = 0; y < 18; y++)
        for (int x = 0; x < 40; x++)
            ASSERT_EQ(first.screen.glyph(x, y), second.screen.glyph(x, y));
}

TEST(Creation, EachClassStartsWithItsValues) {
    struct Case {
        const char *key;
        const char *class_name;
        double psi_factor, combat_factor;
        int combat_str, psi_str, stamina_shown;
    };
    // The strengths add up to 50 for each of the five real classes and to 40 for the Dolt, which
    // any key outside 1-5 tried here gives.
    const Case cases[] = {
        {"1", "Wizard", 2.0, 0.2, 22, 28, 100},    {"2", "Thinker", 1.5, 0.75, 24, 26, 107},
        {"3", "Barbarian", 0.5, 2.0, 28, 22, 119}, {"4", "Warrior", 1.0, 1.5, 26, 24, 113},
        {"5", "Cleric", 1.25, 1.0, 25, 25, 110},   {"0", "Dolt", 1.0, 1.0, 20, 20, 113},
        {"X", "Dolt", 1.0, 1.0, 20, 20, 113},      {"ENTER", "Dolt", 1.0, 1.0, 20, 20, 113},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        GameDir dir;
        RunResult run = dir.run(std::string("SPACE N A l ENTER ") + c.key);
        ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
        GameRecord r = run.game();
        EXPECT_STREQ(r.class_name, c.class_name);
        EXPECT_EQ(double(r.psi_factor), c.psi_factor);
        EXPECT_EQ(double(r.combat_factor), c.combat_factor);
        EXPECT_EQ(r.combat_str, c.combat_str);
        EXPECT_EQ(r.psi_str, c.psi_str);
        EXPECT_EQ(r.stamina, c.stamina_shown) << "the first status display caps the starting 150";
        EXPECT_EQ(double(r.experience), 5.0);
        EXPECT_EQ(r.turns, 0);
        EXPECT_EQ(r.scenes[0].x, 1);
        EXPECT_EQ(r.scenes[0].y, 8);
        // 7 is the length of "Al the ", so for the Wizard the first 13 characters are compared and
        // the rest of the row is left out.
        EXPECT_EQ(run.screen.row(19).substr(0, 7 + std::strlen(c.class_name)),
                  std::string("Al the ") + c.class_name);
        // A short name keeps the tail of the default name behind its terminator.
        const char expected_name[17] = {'A', 'l', 0, 'n', ' ', 'D', 'o', 'e', 0};
        // memcmp goes on past the first terminator, where a string comparison would stop after
        // "Al". The elements not listed in the array are zero, so the bytes after the old name
        // must be zero as well.
        EXPECT_EQ(std::memcmp(r.name, expected_name, 17), 0);
    }
}

TEST(Creation, NameEntryTakesEightLettersAndBackspace) {
    GameDir dir;
    // ENTER, BACKSPACE, 7 and SPACE do nothing while the name is empty. Then a to h fill the eight
    // places, i is refused, BACKSPACE removes h and j takes its place. Case is set by position: a
    // becomes A and B becomes b.
    RunResult run = dir.run("SPACE N ENTER BACKSPACE 7 SPACE a B c d e f g h i BACKSPACE j ENTER 4");
    ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_STREQ(run.game().name, "Abcdefgj");
    RunResult again = dir.run("SPACE N x BACKSPACE BACKSPACE y o ENTER 4");
    EXPECT_STREQ(again.game().name, "Yo") << "after backspacing to nothing the next letter is a first letter";
}

TEST(Walking, AlongThePathToTheFarCastle) {
    GameDir dir;
    // This run only reads the map. The walk below uses the same seed, 99, and so meets the same
    // path.
    RunResult map = dir.run(NEW_WIZARD, 99);
    ASSERT_EQ(map.screen.rows(), SCREEN_ROWS);
    std::vector<int> rows = path_rows(map);
    std::string keys = NEW_WIZARD;
    int y = 8;
    auto step_to = [&](int target) {
        // Rows grow downward, so from row 8 a target of 9 needs "3" (down and right) and a target
        // of 7 needs "9". Each key moves one column right and at most one row, so targets must
        // never be further apart than that.
        keys += target == y ? "6 " : target > y ? "3 " : "9 ";
        y = target;
    };
    for (int x = 2; x <= 37; x++)
        step_to(rows[x]);
    int castle_row = -1;
    for (int r = 2; r <= 16; r++)
        if (map.screen.glyph(38, r) == TILE_CASTLE) castle_row = r;
    ASSERT_NE(castle_row, -1);
    step_to(castle_row);
    // N declines the castle's offer to save, then Q Y quits, which gives status 0 instead of the
    // status for used-up keys.
    RunResult walk = dir.run(keys + "N Q Y", 99);
    ASSERT_EQ(walk.status, 0) << walk.err;
    GameRecord r = walk.game();
    EXPECT_EQ(r.scenes[0].x, 38);
    EXPECT_EQ(r.scenes[0].y, castle_row);
    // 36 steps for columns 2-37 and one onto the castle; the answers and the quitting cost no
    // turn.
    EXPECT_EQ(r.turns, 37);
    EXPECT_EQ(r.stamina, 100) << "the castle restores stamina to the cap";
    EXPECT_EQ(double(r.experience), 5.0) << "the path never meets a monster";
}

TEST(Walking, PathPromptAndBarredStep) {
    GameDir dir;
    RunResult map = dir.run(NEW_WIZARD, 5);
    ASSERT_EQ(map.screen.rows(), SCREEN_ROWS);
    int row2 = path_rows(map)[2];
    RunResult on_path = dir.run(NEW_WIZARD + (row2 == 8 ? "6" : "3"), 5);
    EXPECT_EQ(on_path.screen.row(SCREEN_MESSAGE_ROW), "Safe on the path... which way ?         ");
    // Left of the start is the frame. The step is refused but still costs a turn and 10 stamina,
    // from 100 to 90.
    RunResult barred = dir.run(NEW_WIZARD + "4", 5);
    GameRecord r = barred.game();
    EXPECT_EQ(r.scenes[0].x, 1);
    EXPECT_EQ(r.scenes[0].y, 8);
    EXPECT_EQ(r.turns, 1);
    EXPECT_EQ(r.stamina, 90);
    EXPECT_EQ(barred.screen.row(SCREEN_MESSAGE_ROW), "Which direction.... ?                   ");
    EXPECT_EQ(barred.screen.glyph(0, 8), TILE_EDGE);
    EXPECT_EQ(barred.screen.glyph(1, 8), TILE_PLAYER);
    RunResult many = dir.run(NEW_WIZARD + "4 7 1 4 4 4 4 4 4", 5);
    EXPECT_EQ(many.game().scenes[0].x, 1) << "the overland frame always blocks";
    EXPECT_EQ(many.game().scene_index, 0);
}

TEST(Quitting, AnswerOtherThanYKeepsPlaying) {
    GameDir dir;
    RunResult no = dir.run(NEW_WIZARD + "Q N");
    EXPECT_EQ(no.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_EQ(no.screen.row(SCREEN_MESSAGE_ROW), "Which direction.... ?                   ");
    // Lower-case q and y count too, and an earlier refusal does not stop a later quit.
    RunResult yes = dir.run(NEW_WIZARD + "Q N q y");
    EXPECT_EQ(yes.status, 0);
    EXPECT_TRUE(yes.game().game_over);
}

TEST(Rating, NewCharacterRatesTwo) {
    GameDir dir;
    RunResult run = dir.run(NEW_WIZARD + "E");
    ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_EQ(run.screen.row(SCREEN_MESSAGE_ROW), "Your rating is now  2                   ");
    EXPECT_EQ(run.game().turns, 0) << "the rating costs no turn";
}

TEST(Castle, SaveAndLoadBringTheGameBack) {
    GameDir dir;
    // 5 stays on the castle for a turn and brings up the save question. Y accepts, x names no slot
    // and is passed over, and 3 picks the slot, after which the game ends.
    RunResult saved = dir.run(NEW_WIZARD + "5 Y x 3", 31337);
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_EQ(saved.screen.rows(), SCREEN_ROWS);
    std::vector<uint8_t> slot = read_file(dir.file("DURNAK3.DAT"));
    // The copy below reads RECORD_SIZE bytes, so a shorter file must stop the test first.
    ASSERT_EQ(slot.size(), static_cast<size_t>(RECORD_SIZE));
    GameRecord file;
    std::memcpy(&file, slot.data(), RECORD_SIZE);
    EXPECT_EQ(file.game_over, 0) << "the slot is written before the game is over";
    EXPECT_EQ(file.scene_index, 0);
    EXPECT_EQ(file.in_combat, 0);
    EXPECT_EQ(file.turns, 1);
    EXPECT_EQ(file.stamina, 100);
    EXPECT_STREQ(file.name, "Fred");
    EXPECT_STREQ(file.class_name, "Wizard");
    std::vector<uint8_t> ended = saved.record;
    ended[768] = 0; // game_over, set after saving
    EXPECT_EQ(slot, ended) << "the slot holds the record byte for byte";

    // The clock differs from the saved game's 31337, so a matching map must come from the slot and
    // not from the seed.
    RunResult loaded = dir.run("SPACE Y 3", 1);
    ASSERT_EQ(loaded.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_EQ(loaded.record, slot) << "a loaded record is the slot's bytes";
    for (int y = 0; y < 23; y++)
        EXPECT_EQ(loaded.screen.row(y), saved.screen.row(y)) << "row " << y;
    for (int y = 0; y < 18; y++)
        for (int x = 0; x < 40; x++)
            ASSERT_EQ(loaded.screen.glyph(x, y), saved.screen.glyph(x, y));
}

TEST(Castle, AnsweredNoRestsAndGoesOn) {
    GameDir dir;
    RunResult run = dir.run(NEW_WIZARD + "4 4 5 N");
    ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
    GameRecord r = run.game();
    EXPECT_EQ(r.stamina, 100) << "two barred steps cost 20, the castle gives it back";
    // Both barred steps and the rest count as turns; the answer N does not.
    EXPECT_EQ(r.turns, 3);
    EXPECT_EQ(r.game_over, 0);
}

TEST(Loading, EmptySlotAsksAgain) {
    GameDir dir;
    // Slot 7 is empty in a new directory, so the game returns to the load question, where N in the
    // second script starts a new character.
    RunResult run = dir.run("SPACE Y 7");
    EXPECT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_EQ(run.screen.row(14), "      Do you want to Load a game ?      ");
    RunResult then_new = dir.run("SPACE Y 7 N B o b ENTER 2");
    EXPECT_STREQ(then_new.game().name, "Bob");
}

// Same status, record and screen.
void expect_same_game(const RunResult &a, const RunResult &b) {
    EXPECT_EQ(a.status, b.status) << a.err;
    EXPECT_EQ(a.record, b.record);
    EXPECT_TRUE(a.screen == b.screen) << "the screens differ";
}

TEST(Walking, CursorKeysMoveAsTheirDigitsAtTheTurnPrompt) {
    static const struct {
        const char *cursor, *digit;
    } moves[] = {{"UP", "8"},   {"DOWN", "2"}, {"LEFT", "4"}, {"RIGHT", "6"},
                 {"HOME", "7"}, {"END", "1"},  {"PGUP", "9"}, {"PGDN", "3"}};
    GameDir dir;
    for (const auto &move : moves) {
        SCOPED_TRACE(move.cursor);
        // The 6 between the two cursor keys checks that both kinds of key work in one game.
        RunResult by_cursor = dir.run(NEW_WIZARD + move.cursor + " 6 " + move.cursor, 5);
        RunResult by_digit = dir.run(NEW_WIZARD + move.digit + " 6 " + move.digit, 5);
        expect_same_game(by_cursor, by_digit);
        // Equal games alone would not show that the keys were taken; three turns do, as even a
        // barred step counts.
        EXPECT_EQ(by_cursor.game().turns, 3);
    }
}

TEST(Walking, CursorKeysAreExtendedKeysAtEveryOtherPrompt) {
    GameDir dir;
    // At the load question, the name, the class menu and the quit question; then the slot prompt.
    static const char *const with_arrows[] = {
        "SPACE RIGHT N F r e d ENTER 1 Q N",
        "SPACE N F UP r e d ENTER 1 Q N",
        "SPACE N F r e d ENTER DOWN 1 Q N",
        "SPACE N F r e d ENTER 1 Q LEFT N",
    };
    RunResult plain = dir.run("SPACE N F r e d ENTER 1 Q N", 5);
    ASSERT_EQ(plain.status, EXIT_STATUS_INPUT_ENDED);
    for (const char *script : with_arrows) {
        SCOPED_TRACE(script);
        expect_same_game(dir.run(script, 5), plain);
    }
    // Taken as 3, PGDN would pick an empty slot and bring back the load question, so the screen
    // would differ from the plain slot prompt.
    RunResult slot_prompt = dir.run("SPACE Y PGDN", 5);
    RunResult slot_plain = dir.run("SPACE Y", 5);
    expect_same_game(slot_prompt, slot_plain);
}
