// The message log's pages: the texts as the message rows showed them, each time they were shown, newest
// last, and a page of older texts at each further F2.
#include "game/log_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "game/message_log.h"
#include "game/overlay_text.h"
#include "game/player.h"
#include "tests/headless_support.h"

namespace {

// One row without its trailing blanks; leading ones stay, so a title is compared with its indent.
// On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, which makes the result
// empty.
std::string page_row(const IoOverlayPage &page, int y) {
    std::string row;
    for (int x = 0; x < SCREEN_COLS; x++)
        row += static_cast<char>(page.glyph[y][x]);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

} // namespace

TEST(LogPages, TheTextsAsShownEachTimeNewestLast) {
    headless_start("");
    message_log_clear();
    IoOverlayPage page;
    EXPECT_EQ(log_page(0, 0, &page), 1);
    EXPECT_EQ(page_row(page, OVERLAY_FIRST_ROW), "Nothing has been said yet.");

    player_message("A Hoard of Gold", 0);
    player_message("Thou art safe in a castle", 0);
    player_message("A Hoard of Gold", 0);
    player_message("", 0); // a blanked row says nothing
    EXPECT_EQ(log_page(0, 0, &page), 1);
    EXPECT_EQ(page_row(page, OVERLAY_TITLE_ROW), "            The message log");
    EXPECT_EQ(page_row(page, OVERLAY_FIRST_ROW), "A Hoard of Gold");
    EXPECT_EQ(page_row(page, OVERLAY_FIRST_ROW + 1), "Thou art safe in a castle");
    EXPECT_EQ(page_row(page, OVERLAY_FIRST_ROW + 2), "A Hoard of Gold") << "shown twice, there twice";
    // The fourth row is blank because the empty message took no place in the log.
    EXPECT_EQ(page_row(page, OVERLAY_FIRST_ROW + 3), "");
    EXPECT_EQ(page_row(page, OVERLAY_FOOTER_ROW), "  Any key but F2 goes back to the game");
}

TEST(LogPages, EachFurtherPageHoldsOlderTextsAndTheLastTurnsBackToTheNewest) {
    headless_start("");
    message_log_clear();
    // Two full pages and two texts over. With R rows to a page, (2R + 2 + R - 1) / R gives 3 pages
    // for any R above 1.
    enum { TEXTS = 2 * OVERLAY_ROWS + 2 };
    // The number in each text is also its index in the log, 0 being the oldest.
    for (int n = 0; n < TEXTS; n++)
        player_message(("text " + std::to_string(n)).c_str(), 0);
    struct Case {
        int page;
        int top_text, bottom_text; // the texts on the first and last rows (-1: blank)
        const char *footer;
    };
    // With R rows, page 0 shows texts R + 2 to 2R + 1 and page 1 shows 2 to R + 1. Page 2 would
    // start below 0, so it starts at text 0 and leaves its last row blank. Page 3 is 3 % 3, the
    // newest again.
    const Case cases[] = {
        {0, TEXTS - OVERLAY_ROWS, TEXTS - 1, "F2 older (1 of 3), other keys: back"},
        {1, 2, TEXTS - OVERLAY_ROWS - 1, "F2 older (2 of 3), other keys: back"},
        {2, 0, -1, "F2 older (3 of 3), other keys: back"},
        {3, TEXTS - OVERLAY_ROWS, TEXTS - 1, "F2 older (1 of 3), other keys: back"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        IoOverlayPage page;
        EXPECT_EQ(log_page(0, c.page, &page), 3);
        EXPECT_EQ(page_row(page, OVERLAY_FIRST_ROW), "text " + std::to_string(c.top_text));
        EXPECT_EQ(page_row(page, OVERLAY_LAST_ROW),
                  c.bottom_text < 0 ? "" : "text " + std::to_string(c.bottom_text));
        // The footer is searched for instead of compared whole, so its indent does not matter
        // here.
        EXPECT_NE(page_row(page, OVERLAY_FOOTER_ROW).find(c.footer), std::string::npos)
            << page_row(page, OVERLAY_FOOTER_ROW);
    }
    // The two texts left over stand at the top in their old order, text 0 and then text 1.
    IoOverlayPage oldest;
    log_page(0, 2, &oldest);
    EXPECT_EQ(page_row(oldest, OVERLAY_FIRST_ROW + 1), "text 1");
}
