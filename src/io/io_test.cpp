// The cell screen: shadow grids, argument checks, and the rules of the key waits.
#include "io/io.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/player_test_support.h"
#include "platform/backend_headless.h"
#include "tests/headless_support.h"

TEST(IoGrid, StoresWholeGlyphCodes) {
    headless_start("");
    EXPECT_EQ(Screen::live().glyph(3, 4), 0) << "a cell never written reads 0";
    EXPECT_EQ(Screen::live().colour(3, 4), 0);
    io_put(3, 4, 2, 481);
    EXPECT_EQ(Screen::live().glyph(3, 4), 481);
    EXPECT_EQ(Screen::live().colour(3, 4), 2);
    io_put(5, 6, 7, 321);
    EXPECT_EQ(Screen::live().glyph(5, 6), 321);
    io_get(5, 6, nullptr, nullptr); // checks only
}

TEST(IoGrid, WriteAndClear) {
    headless_start("");
    const char *forty = "0123456789012345678901234567890123456789";
    io_write(0, 10, 5, forty);
    EXPECT_EQ(Screen::live().glyph(0, 10), '0');
    EXPECT_EQ(Screen::live().glyph(39, 10), '9');
    EXPECT_EQ(Screen::live().colour(39, 10), 5);
    io_write(3, 11, 1, "");
    EXPECT_EQ(Screen::live().glyph(3, 11), 0) << "an empty text draws nothing";
    io_write(0, 12, 1, "\xe9");
    EXPECT_EQ(Screen::live().glyph(0, 12), static_cast<signed char>('\xe9'))
        << "bytes above 127 are stored as signed chars";
    io_clear_area(5, 10, 5, 10);
    EXPECT_EQ(Screen::live().glyph(5, 10), 32);
    EXPECT_EQ(Screen::live().colour(5, 10), 7);
    EXPECT_EQ(Screen::live().glyph(4, 10), '4');
    io_clear_screen();
    for (int x = 0; x < 40; x++)
        for (int y = 0; y < 28; y++)
            ASSERT_EQ(Screen::live().glyph(x, y), 32);
}

namespace {

// What the back end was asked to draw: a row as "x,y:" and its cells as glyph/colour, a single cell
// as "cell x,y:" and its glyph/colour.
std::vector<std::string> drawings;

void note_cell(int x, int y, int colour, int glyph) {
    drawings.push_back("cell " + std::to_string(x) + "," + std::to_string(y) + ":" +
                       static_cast<char>(glyph) + std::to_string(colour));
    HEADLESS_BACKEND.draw_cell(x, y, colour, glyph);
}

void note_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    std::string drawn = std::to_string(x) + "," + std::to_string(y) + ":";
    for (int i = 0; i < count; i++)
        drawn += static_cast<char>(glyphs[i]) + std::to_string(colours[i]);
    drawings.push_back(drawn);
    HEADLESS_BACKEND.draw_row(x, y, count, colours, glyphs);
}

void start_noting() {
    static HwBackend noting;
    headless_start("");
    noting = HEADLESS_BACKEND;
    noting.draw_cell = note_cell;
    noting.draw_row = note_row;
    hw_select(&noting);
    io_clear_screen();
    io_write(0, 3, COLOUR_WHITE, "The way                                 ");
    drawings.clear();
}

} // namespace

// A text goes to the back end as one row, from the first cell that does not show what it is given to
// the last; a row that shows it already costs nothing.
TEST(IoRows, AWriteDrawsTheCellsThatChangeInOneRow) {
    const struct {
        const char *what;
        void (*step)();
        std::vector<std::string> drawn;
    } cases[] = {
        {"the same text again", [] { io_write(0, 3, COLOUR_WHITE, "The way"); }, {}},
        {"a letter", [] { io_write(0, 3, COLOUR_WHITE, "The wax"); }, {"6,3:x7"}},
        // The cells between two changes are drawn again: they still show what they are given.
        {"letters apart", [] { io_write(1, 3, COLOUR_WHITE, "ie wan"); }, {"1,3:i7e7 7w7a7n7"}},
        {"another colour", [] { io_write(2, 3, COLOUR_RED, "e"); }, {"2,3:e1"}},
        {"blanks where blanks stand", [] { io_write(10, 3, COLOUR_WHITE, "    "); }, {}},
        {"a cell", [] { io_put(4, 3, COLOUR_WHITE, 'W'); }, {"cell 4,3:W7"}},
        // Rows still blank since they were cleared cost nothing either.
        {"an area", [] { io_clear_area(2, 2, 5, 4); }, {"2,3: 7 7 7 7"}},
        {"the whole screen", [] { io_clear_screen(); }, {"0,3: 7 7 7 7 7 7 7"}},
    };
    for (const auto &c : cases) {
        start_noting();
        c.step();
        EXPECT_EQ(drawings, c.drawn) << c.what;
    }
    hw_select(&HEADLESS_BACKEND);
}

TEST(IoDeathTest, BrokenContractsEndWithTheErrorLine) {
    const char *pattern = "Error at [0-9]+ of io\\.";
    auto start = [] { headless_start(""); };
    EXPECT_EXIT((start(), io_put(40, 0, 1, 65)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_put(0, 28, 1, 65)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_put(-1, 0, 1, 65)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_put(0, 0, 8, 65)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_put(0, 0, -1, 65)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_get(0, -1, nullptr, nullptr)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_clear_area(6, 5, 5, 5)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_write(1, 0, 1, "0123456789012345678901234567890123456789")),
                ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_write(0, 0, 1, "01234567890123456789012345678901234567890")),
                ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_write(0, 0, 1, nullptr)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_wait_key(10000)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_wait_key(-1)), ::testing::ExitedWithCode(1), pattern);
    EXPECT_EXIT((start(), io_get_key_from(nullptr)), ::testing::ExitedWithCode(1), pattern);
}

TEST(IoKeys, LettersArriveUpperCased) {
    headless_start("y a Z 0 ENTER BACKSPACE SPACE ESC");
    EXPECT_EQ(io_get_key(), 'Y');
    EXPECT_EQ(io_get_key(), 'A');
    EXPECT_EQ(io_get_key(), 'Z');
    EXPECT_EQ(io_get_key(), '0');
    EXPECT_EQ(io_get_key(), 13);
    EXPECT_EQ(io_get_key(), 8);
    EXPECT_EQ(io_get_key(), 32);
    EXPECT_EQ(io_get_key(), 27);
}

TEST(IoKeys, ExtendedKeysNeverEndAWait) {
    headless_start("EXT EXT q");
    EXPECT_EQ(io_get_key(), 'Q');
    headless_start("EXT h");
    EXPECT_EQ(io_wait_key(1500), 'H');
}

TEST(IoKeys, AKeyPromptTakesOnlyItsOwnKeys) {
    headless_start("y x 5 SPACE UP EXT TIMEOUT ENTER d");
    EXPECT_EQ(io_get_key_from("UD"), 'D');
    EXPECT_EQ(headless_tokens_left(), 0);
    headless_start("n");
    EXPECT_EQ(io_get_key_from("YN"), 'N') << "arrives upper-cased like every letter";
    headless_start("SPACE");
    EXPECT_EQ(io_get_key_from(" "), ' ');
}

namespace {

// Codes 128-255 come from real keyboards (accented letters and the like) but no token of the runner
// stands for them: this back end hands them out itself, after the headless rule of a 0 between keys.
std::vector<int> raw_keys;
size_t raw_next = 0;
bool raw_ready = false;

int raw_poll_key() {
    if (!raw_ready) {
        raw_ready = true;
        return 0;
    }
    raw_ready = false;
    return raw_next < raw_keys.size() ? raw_keys[raw_next++] : HEADLESS_BACKEND.poll_key();
}

void start_raw(std::vector<int> keys) {
    static HwBackend raw;
    headless_start("");
    raw = HEADLESS_BACKEND;
    raw.poll_key = raw_poll_key;
    hw_select(&raw);
    raw_keys = std::move(keys);
    raw_next = 0;
    raw_ready = false;
}

} // namespace

TEST(IoKeys, CodesAbove127ArriveAsTheyAreAndAnswerNoKeyPrompt) {
    start_raw({200});
    EXPECT_EQ(io_get_key(), 200);
    // A letter's code plus 128 is no letter, whatever a char makes of it.
    start_raw({'Y' + 128, 'N' + 128, 128, 255, 'N'});
    EXPECT_EQ(io_get_key_from("YN"), 'N');
    EXPECT_EQ(raw_next, raw_keys.size());
    hw_select(&HEADLESS_BACKEND);
}

TEST(IoKeys, TimedWaitRunsOutOnTheClock) {
    headless_start("TIMEOUT x");
    int32_t start = io_clock();
    EXPECT_EQ(io_wait_key(1500), 0);
    EXPECT_GE(io_clock() - start, 1500);
    EXPECT_EQ(io_get_key(), 'X');
    headless_start("k");
    EXPECT_EQ(io_wait_key(0), 0) << "the clock is tested before the first poll";
    EXPECT_EQ(headless_tokens_left(), 1);
}

TEST(IoKeys, TimedWaitIsCorrectAcrossTheClockWrap) {
    // The wait must end neither at once nor never when the deadline passes 2^31 or 2^32.
    for (uint32_t start : {0x7fffff00u, 0xffffff00u}) {
        headless_start("TIMEOUT");
        headless_set_ms_clock(start);
        EXPECT_EQ(io_wait_key(1500), 0);
        uint32_t after = static_cast<uint32_t>(io_clock());
        EXPECT_GE(after - start, 1500u) << std::hex << start;
        EXPECT_LE(after - start, 20000u) << std::hex << start;
    }
}

namespace {

int no_key_ever() {
    return 0;
}

// How long a timed wait of the kind lasts on the runner's clock, no key ever coming.
int32_t wait_lasts(int (*wait)(int, const char *)) {
    static HwBackend idle;
    headless_start("");
    idle = HEADLESS_BACKEND;
    idle.poll_key = no_key_ever;
    hw_select(&idle);
    int32_t start = io_clock();
    EXPECT_EQ(wait(1500, "HBLS"), 0);
    int32_t lasted = io_clock() - start;
    hw_select(&HEADLESS_BACKEND);
    return lasted;
}

} // namespace

TEST(IoKeys, MoreTimeLengthensTheTimedQuestionsAndNothingElse) {
    for (int factor : {1, 2, 3, 5}) {
        SCOPED_TRACE(factor);
        io_set_answer_time(factor);
        int32_t question = wait_lasts(io_wait_answer);
        EXPECT_GE(question, 1500 * factor);
        EXPECT_LE(question, 1500 * factor + 50);
        int32_t pause = wait_lasts(io_wait_key);
        EXPECT_GE(pause, 1500) << "the pauses keep their time";
        EXPECT_LE(pause, 1550);
    }
    io_set_answer_time(1);
}

TEST(IoKeys, UntimedQuestionsWaitForTheAnswerHoweverLongItTakes) {
    io_set_answer_time(0);
    headless_start("TIMEOUT TIMEOUT h");
    EXPECT_EQ(io_wait_answer(1500, "HBLS"), 'H') << "twenty seconds later";
    headless_start("TIMEOUT h");
    EXPECT_EQ(io_wait_key(1500), 0) << "a pause still ends";
    io_set_answer_time(1);
    headless_start("TIMEOUT h");
    EXPECT_EQ(io_wait_answer(1500, "HBLS"), 0);
}
