// The help's pages as data/help.txt makes them: every wait's pages fit the screen and show only what
// every back end can draw, the map's help shows every tile, the keys listed for --help fit a terminal,
// and each back end's pages list only the keys and devices that work there.
#include "game/help.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "io/io.h"
#include "platform/backend_headless.h"
#include "platform/hw.h"
#include "platform/key_bindings.h"
#include "tests/headless_support.h"

// The count returned for page 0 sets how many pages are walked for each topic. One page buffer is
// reused throughout, so every call has to fill the whole grid for the glyph and colour checks to
// mean anything.
TEST(HelpPages, EveryTopicHasPagesThatShowOnlyTextBlanksAndTiles) {
    headless_start(""); // the slot pages read the current directory
    for (int topic = 0; topic < HELP_TOPICS; topic++) {
        IoOverlayPage page;
        int pages = help_page(topic, 0, &page);
        EXPECT_GE(pages, 1) << topic;
        EXPECT_GE(help_page_count(topic), 1) << "every wait has a page of its own: " << topic;
        for (int n = 0; n < pages; n++) {
            // The count has to be the same whichever page is asked for, so that page turning wraps
            // at a fixed place.
            EXPECT_EQ(help_page(topic, n, &page), pages);
            for (int y = 0; y < SCREEN_ROWS; y++)
                for (int x = 0; x < SCREEN_COLS; x++) {
                    int glyph = page.glyph[y][x];
                    EXPECT_TRUE(glyph == ' ' || glyph_is_text(glyph) || glyph_is_tile(glyph))
                        << "topic " << topic << " page " << n << " at " << x << "," << y;
                    // Colours 0 to 7 pass; 8 or more fails.
                    EXPECT_LE(page.colour[y][x], 7);
                }
        }
    }
}

// Glyphs and text are gathered over all the pages of HELP_TURN before anything is checked, so a
// tile or a phrase may move to another page without failing the test.
TEST(HelpPages, TheMapsHelpShowsEveryTileAndTheGoal) {
    headless_start("");
    // A set, so a tile drawn on several pages counts once and the size is the number of different
    // tiles.
    std::set<int> tiles;
    std::string text;
    for (int n = 0; n < help_page_count(HELP_TURN); n++) {
        IoOverlayPage page;
        help_page(HELP_TURN, n, &page);
        for (int y = 0; y < SCREEN_ROWS; y++)
            for (int x = 0; x < SCREEN_COLS; x++) {
                if (glyph_is_tile(page.glyph[y][x])) tiles.insert(page.glyph[y][x]);
                // A tile turns into a blank, which keeps the words on either side of it apart.
                // Rows are joined without a line break.
                text += glyph_is_tile(page.glyph[y][x]) ? ' ' : static_cast<char>(page.glyph[y][x]);
            }
    }
    EXPECT_EQ(tiles.size(), static_cast<size_t>(GLYPH_TILE_COUNT));
    // F10, F11 and Alt+Enter are listed only where the back end has the view and window-mode
    // features, as the test of each back end below checks, so this list counts on headless_start
    // giving both.
    for (const char *said : {"Amulet", "six", "stones", "Helm", "F11", "F10", "Alt+Enter", "saving ends"})
        EXPECT_NE(text.find(said), std::string::npos) << said;
}

TEST(HelpPages, TheTextIsPlainAsciiAndTheKeysFitATerminal) {
    // A tab or a carriage return fails, being below 32. A byte above 127 fails whether char is
    // signed or not: it is either negative or too large. The assertion stops at the first bad byte
    // and gives its offset in the text.
    for (const char *c = HELP_TEXT; *c; c++)
        ASSERT_TRUE(*c == '\n' || (*c >= 32 && *c < 127)) << "byte " << (c - HELP_TEXT);
    std::istringstream keys(help_keys_text());
    std::string line;
    int lines = 0;
    while (std::getline(keys, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        lines++;
    }
    // Without a minimum an empty key list would pass, as the loop would have no line to measure.
    EXPECT_GE(lines, 10);
}

// Each case runs the headless back end with another set of features and joins all topics' pages
// into one text. A phrase must then be there when its features are, and be missing when they are
// not.
TEST(HelpPages, EachBackEndsPagesListOnlyWhatWorksThere) {
    struct Case {
        const char *what;
        unsigned features;
    };
    // The sets differ so that each feature is both present and absent somewhere: the pad is in one
    // case, touch in one, the window mode in two and the view in all but the terminal.
    const Case cases[] = {
        {"the terminal", 0},
        {"the SDL2 window", HW_FEATURE_VIEW | HW_FEATURE_WINDOW_MODE | HW_FEATURE_PAD},
        {"the Allegro window", HW_FEATURE_VIEW | HW_FEATURE_WINDOW_MODE},
        {"the page", HW_FEATURE_VIEW | HW_FEATURE_TOUCH},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        headless_prepare("");
        // A copy, so the shared HEADLESS_BACKEND keeps its own features. It is selected before
        // io_init, so that io starts on the back end of this case.
        HwBackend backend = HEADLESS_BACKEND;
        backend.features = c.features;
        hw_select(&backend);
        io_init();
        std::string text;
        for (int topic = 0; topic < HELP_TOPICS; topic++)
            for (int n = 0; n < help_page_count(topic); n++) {
                IoOverlayPage page;
                help_page(topic, n, &page);
                for (int y = 0; y < SCREEN_ROWS; y++) {
                    for (int x = 0; x < SCREEN_COLS; x++)
                        text += glyph_is_text(page.glyph[y][x]) ? static_cast<char>(page.glyph[y][x]) : ' ';
                    // The line break keeps a phrase from being found across the end of one row and
                    // the start of the next.
                    text += '\n';
                }
            }
        // A phrase that needs 0 is expected everywhere, since masking with 0 gives 0. The blank
        // after F1 keeps it from being found in F10 or F11, which would hide a missing F1.
        const struct {
            const char *said;
            unsigned needs;
        } lines[] = {{"F1 ", 0},
                     {"F2 ", 0},
                     {"F3 ", 0},
                     {"F10", HW_FEATURE_VIEW},
                     {"F11", HW_FEATURE_WINDOW_MODE},
                     {"Alt+Enter", HW_FEATURE_WINDOW_MODE},
                     {"A game controller", HW_FEATURE_PAD},
                     {"D-pad", HW_FEATURE_PAD},
                     {"Touch keys", HW_FEATURE_TOUCH}};
        // Both sides are truth values, so an unwanted line fails like a missing one. On the
        // terminal, F10 gives 0 & HW_FEATURE_VIEW, which is 0 and not the bit needed, so F10 must
        // not appear.
        for (const auto &line : lines)
            EXPECT_EQ(text.find(line.said) != std::string::npos, (c.features & line.needs) == line.needs)
                << line.said << "\n"
                << text;
        EXPECT_EQ(help_page_count(HELP_TURN), c.features & HW_FEATURE_PAD ? 5 : 4);
    }
}

namespace {

// Keeps each row at full width and ends it with a line break, so that equal texts mean equal
// glyphs at equal places. Colours are left out of the comparison.
std::string page_text(const IoOverlayPage &page) {
    std::string text;
    for (int y = 0; y < SCREEN_ROWS; y++) {
        for (int x = 0; x < SCREEN_COLS; x++)
            text += static_cast<char>(page.glyph[y][x]);
        text += '\n';
    }
    return text;
}

} // namespace

// The page is taken three times: without bindings, with them, and with them removed. The first
// text is the measure for the other two.
TEST(HelpPages, TheMapsHelpShowsThePlayersOwnKeysAsBound) {
    headless_start("");
    IoOverlayPage page;
    help_page(HELP_TURN, 0, &page);
    const std::string plain = page_text(page);
    EXPECT_EQ(plain.find("Your own keys"), std::string::npos);

    std::vector<std::string> faults;
    // The vi set, a look and a key the help's own markup would take for a tile's name.
    key_bindings_use(key_bindings_parse("h = 4\nj = 2\nk = 8\nl = 6\ny = 7\nu = 9\nb = 1\nn = 3\n"
                                        ". = 5\nx = F3\n{ = E\n",
                                        &faults));
    // Stops here on a parse fault, as the pairs looked for below would then be missing for another
    // reason.
    ASSERT_TRUE(faults.empty());
    help_page(HELP_TURN, 0, &page);
    std::string bound = page_text(page);
    EXPECT_NE(bound.find("Your own keys (keys.conf):"), std::string::npos) << bound;
    // A pair shows the bound key as a capital and then the key it stands for: "h = 4" is listed as
    // "H 4". The brace has to come through as itself.
    for (const char *pair : {"H 4", "J 2", "K 8", "L 6", "Y 7", "U 9", "B 1", "N 3", ". 5", "X F3", "{ E"})
        EXPECT_NE(bound.find(pair), std::string::npos) << pair << " in\n" << bound;
    // The page's own lines stay where they were.
    EXPECT_EQ(bound.substr(0, plain.find("A castle heals")), plain.substr(0, plain.find("A castle heals")));

    // The bindings outlast the call that sets them, so an empty set is needed to take them out.
    // The page must then match the first one exactly.
    key_bindings_use(KeyBindings{});
    help_page(HELP_TURN, 0, &page);
    EXPECT_EQ(page_text(page), plain);
}
