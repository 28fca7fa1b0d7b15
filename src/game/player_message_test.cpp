// Tests of the message line: padding over older texts, blanking after the delay, the delay on the clock.
#include <gtest/gtest.h>
#include <string>

#include "game/player.h"
#include "game/player_test_support.h"
#include "tests/headless_support.h"

namespace {

const std::string BLANK_LINE(40, ' ');

TEST(PlayerMessage, ShorterTextCoversLongerAndPromptStays) {
    headless_start("");
    player_message("Safe on the path... which way ? ", 0);
    player_message("The way", 0);
    EXPECT_EQ(Screen::live().row(SCREEN_MESSAGE_ROW), "The way" + std::string(33, ' '));
    for (int x = 0; x < 40; x++)
        EXPECT_EQ(Screen::live().colour(x, 24), COLOUR_YELLOW) << x;

    std::string full(40, 'x');
    player_message(full.c_str(), 0);
    EXPECT_EQ(Screen::live().row(SCREEN_MESSAGE_ROW), full);
}

TEST(PlayerMessage, TimedMessageIsShownThenBlanked) {
    headless_start("");
    player_message("Old prompt", 0);
    player_message("The way is barred", 200);
    EXPECT_EQ(Screen::live().row(SCREEN_MESSAGE_ROW), BLANK_LINE);
    ASSERT_EQ(headless_messages().size(), 2u);
    EXPECT_EQ(headless_messages()[1], "The way is barred");
}

TEST(PlayerMessage, EmptyTextBlanksAtOnce) {
    headless_start("");
    player_message("Which direction.... ?", 0);
    int32_t before = io_clock();
    player_message("", 0);
    // One reading to start the wait and one that ends it.
    EXPECT_EQ(io_clock() - before, 30);
    EXPECT_EQ(Screen::live().row(SCREEN_MESSAGE_ROW), BLANK_LINE);
}

// The headless clock steps 10 ms per reading; the wait spans the readings from its start to its end,
// i.e. the bracketing readings here minus the two ticks they add.
TEST(PlayerMessage, DelayEndsAtFirstReadingPastTheTime) {
    for (int n : {-5, 0, 1, 2, 3, 7, 200, 281}) {
        headless_start("");
        int32_t before = io_clock();
        player_delay(n);
        int32_t span = io_clock() - before - 20;
        if (n <= 0) {
            EXPECT_EQ(span, 10) << n;
        } else {
            EXPECT_GE(span, 5 * n) << n;
            EXPECT_LT(span, 5 * n + 10) << n;
        }
    }
}

TEST(PlayerMessage, KeysTypedDuringAMessageWait) {
    headless_start("K");
    player_message("A Hoard of Gold", 280);
    EXPECT_EQ(headless_tokens_left(), 1);
    EXPECT_EQ(io_get_key(), 'K');
}

TEST(PlayerMessageDeathTest, OverlongTextIsABrokenContract) {
    std::string text(41, 'x');
    EXPECT_EXIT(
        {
            headless_start("");
            player_message(text.c_str(), 0);
        },
        ::testing::ExitedWithCode(1), "Error at [0-9]+ of io");
    EXPECT_EXIT(
        {
            headless_start("");
            player_message(nullptr, 0);
        },
        ::testing::ExitedWithCode(1), "Error at [0-9]+ of player");
}

} // namespace
