// The overlays' pages as text: blanks, lines, a centred title and the footer with the key that turns.
#include "game/overlay_text.h"

#include <cstdio>
#include <cstring>

// Lays out text on a page of cells, each with a colour and a glyph. overlay_text_page blanks the
// page first and then adds title, rows and footer, an order it needs because the blanking wipes
// whatever is there. All text reaches the cells through overlay_text_put, which does the clipping.
// Wrapping is a separate step that touches no page: rows handed to overlay_text_page unwrapped
// lose what runs past the right edge.
void overlay_text_clear(IoOverlayPage *out) {
    std::memset(out->colour, OVERLAY_TEXT_COLOUR, sizeof out->colour);
    std::memset(out->glyph, ' ', sizeof out->glyph);
}

void overlay_text_put(IoOverlayPage *out, int x, int y, int colour, const std::string &text) {
    if (y < 0 || y >= SCREEN_ROWS) return;
    for (unsigned char c : text) {
        if (x >= SCREEN_COLS) break;
        // Characters left of the screen are skipped but still counted, so a text put at x = -2
        // shows from its third character in column 0.
        if (x >= 0) {
            out->colour[y][x] = static_cast<uint8_t>(colour);
            out->glyph[y][x] = glyph_is_text(c) ? c : ' ';
        }
        x++;
    }
}

void overlay_text_centred(IoOverlayPage *out, int y, int colour, const std::string &text) {
    int x = (SCREEN_COLS - static_cast<int>(text.size())) / 2;
    overlay_text_put(out, x < 0 ? 0 : x, y, colour, text);
}

std::vector<std::string> overlay_text_wrap(const std::vector<std::string> &lines) {
    enum { INDENT = 2 };
    std::vector<std::string> rows;
    for (const std::string &line : lines) {
        std::string rest = line;
        bool carried = false;
        for (;;) {
            std::string row = carried ? std::string(INDENT, ' ') + rest : rest;
            if (row.size() <= SCREEN_COLS) {
                rows.push_back(row);
                break;
            }
            // The search starts at index 40, one past the last column, so a blank there lets a
            // full row of 40 stand. A blank within the indent does not count, since cutting there
            // would give an empty row and carry the same text on for ever. A word of 45 letters
            // gives a row of 40, then two blanks and the other 5.
            size_t cut = row.rfind(' ', SCREEN_COLS);
            // A word longer than a row is cut where the row ends.
            if (cut == std::string::npos || cut <= static_cast<size_t>(carried ? INDENT : 0))
                cut = SCREEN_COLS;
            rows.push_back(row.substr(0, cut));
            // The blanks at the break are dropped; if nothing else follows, the line ends without
            // an extra row.
            size_t next = row.find_first_not_of(' ', cut);
            if (next == std::string::npos) break;
            rest = row.substr(next);
            carried = true;
        }
    }
    return rows;
}

void overlay_text_page(IoOverlayPage *out, const std::string &title, const std::vector<std::string> &rows,
                       const char *key, const char *turn, int page, int pages) {
    overlay_text_clear(out);
    overlay_text_centred(out, OVERLAY_TITLE_ROW, OVERLAY_TITLE_COLOUR, title);
    int y = OVERLAY_FIRST_ROW;
    // Rows 2 to 25 hold 24 lines, and any beyond that are dropped, so the caller has to split
    // longer texts into pages.
    for (const std::string &row : rows)
        if (y <= OVERLAY_LAST_ROW) overlay_text_put(out, 0, y++, OVERLAY_TEXT_COLOUR, row);
    overlay_text_footer(out, key, turn, page, pages);
}

void overlay_text_footer(IoOverlayPage *out, const char *key, const char *turn, int page, int pages) {
    char footer[64];
    // Pages count from 0 inside and from 1 on the screen: page 1 of 3 reads "(2 of 3)".
    if (pages > 1)
        std::snprintf(footer, sizeof footer, "%s %s (%d of %d), other keys: back", key, turn, page + 1,
                      pages);
    else
        std::snprintf(footer, sizeof footer, "Any key but %s goes back to the game", key);
    overlay_text_centred(out, OVERLAY_FOOTER_ROW, COLOUR_CYAN, footer);
}
