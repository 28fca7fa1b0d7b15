// The headless back end's log of the message line: a text is logged once the game has waited on it.
#include "platform/backend_headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/io.h"
#include "tests/headless_support.h"

namespace {

void show(const char *text) {
    std::string line(text);
    line.resize(SCREEN_COLS, ' ');
    io_write(0, SCREEN_MESSAGE_ROW, COLOUR_YELLOW, line.c_str());
}

using Texts = std::vector<std::string>;

TEST(HeadlessMessages, ATextIsLoggedOnceAClockReadingOrAPollHasWaitedOnIt) {
    headless_start("");
    show("Replaced at once");
    show("Read on");
    EXPECT_EQ(headless_messages(), Texts{}) << "no reading yet";
    io_clock();
    show("Polled");
    io_poll_key();
    show("Pending");
    EXPECT_EQ(headless_messages(), (Texts{"Read on", "Polled"}));
    io_clock();
    EXPECT_EQ(headless_messages(), (Texts{"Read on", "Polled", "Pending"}));
    show("");
    io_clock();
    EXPECT_EQ(headless_message_count("Pending"), 1) << "a blank line is no text";
    EXPECT_EQ(headless_messages().size(), 3u);
}

TEST(HeadlessMessages, ATextWaitedOnStaysLoggedWhenTheClockIsSet) {
    headless_start("");
    show("Waited on");
    io_clock();
    headless_set_ms_clock(0); // the reading above gave 0 too
    show("Next");
    EXPECT_EQ(headless_messages(), Texts{"Waited on"});
    headless_set_ms_clock(5000);
    io_clock();
    EXPECT_EQ(headless_messages(), (Texts{"Waited on", "Next"})) << "set, then read";
    // A text nobody waited on goes with the script it was shown under.
    show("Never waited on");
    headless_start("");
    io_clock();
    EXPECT_EQ(headless_messages(), Texts{});
}

} // namespace
