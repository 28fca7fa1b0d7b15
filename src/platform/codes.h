// The codes that the cell screen, the drawing and every back end share: the grid's size and its rows,
// which glyphs are text and which are tiles, how far a text glyph's ink reaches, and the keys' codes.
#pragma once

enum {
    SCREEN_COLS = 40,
    SCREEN_ROWS = 28,
    SCREEN_LAST_COL = SCREEN_COLS - 1,
    SCREEN_LAST_ROW = SCREEN_ROWS - 1
};

// The screen's rows: the map in its frame on top, the status panel (game/player_panel.h places its
// values), then the message line and the lines under it for the rating and the last words. The headless
// back end logs the message line's texts.
enum {
    SCREEN_MAP_ROWS = 18,
    SCREEN_MAP_BOTTOM = SCREEN_MAP_ROWS - 1,
    SCREEN_MESSAGE_ROW = 24,
    SCREEN_BOTTOM_ROW = SCREEN_LAST_ROW
};

// A glyph's low byte chooses its picture: text characters, then the tiles of the tile sheet.
enum { GLYPH_TEXT_FIRST = 33, GLYPH_TEXT_LAST = 125, GLYPH_TILE_FIRST = 224, GLYPH_TILE_LAST = 241 };
enum { GLYPH_TILE_COUNT = GLYPH_TILE_LAST - GLYPH_TILE_FIRST + 1 };

// Whether a glyph's low byte shows a text character; blank, tiles and the rest do not.
inline bool glyph_is_text(int low_byte) {
    return low_byte >= GLYPH_TEXT_FIRST && low_byte <= GLYPH_TEXT_LAST;
}
inline bool glyph_is_tile(int low_byte) {
    return low_byte >= GLYPH_TILE_FIRST && low_byte <= GLYPH_TILE_LAST;
}

// How many cells to the left and to the right of its own a glyph's ink reaches, as the loaded sheet
// draws it (text may spill into a neighbour); 0 and 0 for every other glyph. Known once the data files
// are loaded (platform/pixels.cpp).
void glyph_reach(int glyph, int *left, int *right);
// The farthest reach of any glyph.
int glyph_widest_reach();

// The keys with a code of their own among 1-255.
enum { HW_KEY_BACKSPACE = 8, HW_KEY_ENTER = 13, HW_KEY_ESCAPE = 27 };

// The cursor keys and the keys of the overlays (F1 the help, F2 the message log, F3 the look), which
// back ends report with codes of their own above the 1-255 of
// other keys. Only the turn prompt's move-key wait sees the cursor keys (as 8, 2, 4, 6, 7, 1, 9, 3);
// every other wait takes them as extended keys.
enum {
    HW_KEY_UP = 256,
    HW_KEY_DOWN,
    HW_KEY_LEFT,
    HW_KEY_RIGHT,
    HW_KEY_HOME,
    HW_KEY_END,
    HW_KEY_PGUP,
    HW_KEY_PGDN,
    HW_KEY_F1,
    HW_KEY_F2,
    HW_KEY_F3,
};

// The overlays that F1, F2 and F3 open, as bits of a set.
enum { HW_OVERLAY_HELP = 1, HW_OVERLAY_LOG = 2, HW_OVERLAY_LOOK = 4 };
