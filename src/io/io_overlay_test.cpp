// The help over the screen: when F1 opens it, how further keys turn and close it, and that the grids and
// the picture come out of it as they went in.
#include "io/io_overlay.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "io/io.h"
#include "platform/hw.h"
#include "tests/headless_support.h"

namespace {

// A back end whose keys come from a queue (0: a poll that finds none) and whose picture is one value a
// cell, drawn in the order the draws come, so that a drawing in another order than the first shows.
std::deque<int> keys;
struct Drawn {
    int colour, glyph;
};
Drawn picture[SCREEN_ROWS][SCREEN_COLS];
long draws = 0;

bool fake_init(bool) {
    return true;
}
void fake_term() {}
// While the help stands: what the screen shows at (3, 24), and what the grids hold there.
std::vector<std::pair<int, int>> seen_while_shown;
int fake_poll() {
    if (io_overlay_shown()) {
        int shown = 0, held = 0;
        io_shown_cell(3, 24, nullptr, &shown);
        io_get(3, 24, nullptr, &held);
        seen_while_shown.push_back({shown, held});
    }
    if (keys.empty()) {
        ADD_FAILURE() << "a wait went on after the last key";
        hw_report_and_exit(__LINE__, "io_overlay_test");
    }
    int key = keys.front();
    keys.pop_front();
    return key;
}
int32_t clock_ms = 0;
int32_t fake_clock() {
    return clock_ms += 10;
}
void fake_draw(int x, int y, int colour, int glyph) {
    picture[y][x] = {colour, glyph};
    draws++;
}
void fake_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    for (int i = 0; i < count; i++)
        fake_draw(x + i, y, colours[i], glyphs[i]);
}
uint32_t fake_seed() {
    return 1;
}
const HwBackend FAKE = {fake_init, fake_term, fake_poll,     fake_clock, fake_draw, hw_report_and_exit,
                        fake_seed, nullptr,   fake_draw_row, nullptr,    nullptr,   0,
                        nullptr};

// The help's pages: page p of topic t shows the glyph 'A' + p in colour t at every cell.
std::vector<std::pair<int, int>> asked; // topic, page
int fake_pages(int topic, int page, IoOverlayPage *out) {
    asked.push_back({topic, page});
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            out->colour[y][x] = static_cast<uint8_t>(topic & 7);
            out->glyph[y][x] = static_cast<uint8_t>('A' + page);
        }
    return 3;
}

// A screen with something in every cell, written in an order of its own.
void fill_screen() {
    io_clear_screen();
    for (int y = SCREEN_LAST_ROW; y >= 0; y--)
        for (int x = 0; x < SCREEN_COLS; x++)
            io_put(x, y, (x + y) % 8, 224 + (x * 7 + y) % 18);
    io_write(3, 24, 3, "Which direction.... ?");
}

struct Saved {
    int colour[SCREEN_ROWS][SCREEN_COLS], glyph[SCREEN_ROWS][SCREEN_COLS];
    Drawn picture[SCREEN_ROWS][SCREEN_COLS];
};

Saved save() {
    Saved saved;
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            io_get(x, y, &saved.colour[y][x], &saved.glyph[y][x]);
            saved.picture[y][x] = picture[y][x];
        }
    return saved;
}

void expect_same(const Saved &a, const Saved &b, const char *what) {
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            ASSERT_EQ(a.colour[y][x], b.colour[y][x]) << what << " at " << x << "," << y;
            ASSERT_EQ(a.glyph[y][x], b.glyph[y][x]) << what << " at " << x << "," << y;
            ASSERT_EQ(a.picture[y][x].colour, b.picture[y][x].colour) << what << " at " << x << "," << y;
            ASSERT_EQ(a.picture[y][x].glyph, b.picture[y][x].glyph) << what << " at " << x << "," << y;
        }
}

void start(std::initializer_list<int> queued) {
    keys.assign(queued);
    asked.clear();
    seen_while_shown.clear();
    io_reset_grids();
    hw_select(&FAKE);
    io_overlay_set_source(OVERLAY_HELP, fake_pages);
    io_init();
    fill_screen();
}

void finish() {
    io_overlay_set_source(OVERLAY_HELP, nullptr);
    headless_prepare("");
}

} // namespace

TEST(IoOverlay, F1DuringAWaitShowsThePagesAndAnyOtherKeyClosesIt) {
    // The discard step ends at the first poll that finds no key; F1 then arrives during the wait.
    start({0, HW_KEY_F1, 0, HW_KEY_F1, HW_KEY_F1, HW_KEY_F1, 'Z', 0, 'Y'});
    Saved before = save();
    io_overlay_topic_next(5);
    EXPECT_EQ(io_get_key(), 'Y') << "the closing key is consumed and the wait goes on";
    std::vector<std::pair<int, int>> pages = {{5, 0}, {5, 1}, {5, 2}, {5, 0}};
    EXPECT_EQ(asked, pages) << "each further F1 turns the page, after the last back to the first";
    expect_same(before, save(), "after the help");
    EXPECT_FALSE(io_overlay_shown());
    finish();
}

TEST(IoOverlay, EveryWaitWithoutATimeLimitOpensItWithItsTopicAndThenForgetsTheTopic) {
    start({0, HW_KEY_F1, HW_KEY_UP, 'Q', 0, HW_KEY_F1, 13, 'N', 0, HW_KEY_F1, 27, 'Y', 0, HW_KEY_F1, 'X', '5',
           0, 'A'});
    Saved before = save();
    io_overlay_topic_next(6);
    EXPECT_EQ(io_get_move_key(), 'Q') << "a cursor key closes the help and is no move";
    io_overlay_topic_next(2);
    EXPECT_EQ(io_get_key_from("Y"), 'Y') << "the topic holds through the keys the wait drops";
    EXPECT_EQ(io_get_key_from("Y5"), '5');
    EXPECT_EQ(io_get_key(), 'A');
    std::vector<std::pair<int, int>> pages = {{6, 0}, {2, 0}, {2, 0}, {0, 0}};
    EXPECT_EQ(asked, pages);
    expect_same(before, save(), "after the helps");
    finish();
}

TEST(IoOverlay, F1BeforeAPromptOrAtATimedOneIsAnExtendedKey) {
    // Met by the discard step, F1 ends it early as any extended key does, and shows nothing.
    start({'K', HW_KEY_F1, 'Y'});
    EXPECT_EQ(io_get_key(), 'Y');
    start({HW_KEY_F1, '3'});
    EXPECT_EQ(io_get_move_key(), '3');
    // A timed wait takes F1 as an extended key: it goes on to the next key.
    start({0, HW_KEY_F1, 'H'});
    EXPECT_EQ(io_wait_key(1500), 'H');
    EXPECT_TRUE(asked.empty()) << "no help was shown";
    // Without a source of pages F1 is an extended key everywhere.
    start({0, HW_KEY_F1, 'N'});
    io_overlay_set_source(OVERLAY_HELP, nullptr);
    EXPECT_EQ(io_get_key(), 'N');
    finish();
}

TEST(IoOverlay, ThePictureComesBackInTheOrderItWasDrawn) {
    start({0, HW_KEY_F1, 'Z', 'Y'});
    // A cell drawn twice: its last drawing is the one to come back, after the cells drawn before it.
    io_put(4, 4, 1, 'a');
    io_put(4, 4, 2, 'b');
    io_put(5, 4, 3, 'c');
    Saved before = save();
    long draws_before = draws;
    EXPECT_EQ(io_get_key(), 'Y');
    expect_same(before, save(), "after the help");
    EXPECT_EQ(draws - draws_before, 2 * SCREEN_COLS * SCREEN_ROWS) << "the page, then every cell once";
    finish();
}

TEST(IoOverlay, WhileItStandsTheScreenShowsTheHelpAndTheGridsHoldTheGame) {
    start({0, HW_KEY_F1, HW_KEY_F1, 'Z', 'Y'});
    EXPECT_EQ(io_get_key(), 'Y');
    std::vector<std::pair<int, int>> seen = {{'A', 'W'}, {'B', 'W'}};
    EXPECT_EQ(seen_while_shown, seen);
    int glyph = 0;
    io_shown_cell(3, 24, nullptr, &glyph);
    EXPECT_EQ(glyph, 'W') << "once closed the screen shows the grids again";
    finish();
}
