// The overlays' pages as text: a title, rows of lines and a footer on the 40 x 28 cells, laid out
// alike for the help, the message log and the look.
#pragma once

#include <string>
#include <vector>

#include "io/io.h"
#include "io/io_overlay.h"

enum {
    OVERLAY_TITLE_ROW = 0,
    OVERLAY_FIRST_ROW = 2,
    OVERLAY_LAST_ROW = 25,
    OVERLAY_FOOTER_ROW = SCREEN_LAST_ROW,
    OVERLAY_ROWS = OVERLAY_LAST_ROW - OVERLAY_FIRST_ROW + 1, // lines a page holds
    OVERLAY_TEXT_COLOUR = COLOUR_WHITE,
    OVERLAY_TITLE_COLOUR = COLOUR_CYAN
};

// Blanks the whole page.
void overlay_text_clear(IoOverlayPage *out);
// Writes text from (x, y) on, cut at the right-hand edge; a byte no back end draws as text is a blank.
void overlay_text_put(IoOverlayPage *out, int x, int y, int colour, const std::string &text);
void overlay_text_centred(IoOverlayPage *out, int y, int colour, const std::string &text);

// Lines broken at blanks into rows of at most the screen's width, a row carried on indented by two.
std::vector<std::string> overlay_text_wrap(const std::vector<std::string> &lines);

// The footer that says which key turns the page: "KEY next page (2 of 3), other keys: back", or with
// one page "Any key but KEY goes back to the game". `turn` names what the key turns to ("next page",
// "older texts").
void overlay_text_footer(IoOverlayPage *out, const char *key, const char *turn, int page, int pages);
// A page of rows under a centred title, with its footer.
void overlay_text_page(IoOverlayPage *out, const std::string &title, const std::vector<std::string> &rows,
                       const char *key, const char *turn, int page, int pages);
