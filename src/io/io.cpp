// Cell screen: shadow grids of every cell, argument checks, and the rules by which keys are waited for.
#include "io/io.h"

#include <cstring>

#include "io/io_drawn.h"
#include "io/io_overlay.h"
#include "platform/codes.h"
#include "platform/hw.h"
#include "platform/recording.h"

static const char MODULE_NAME[] = "io";

// The scene logic reads squares back from these, so they hold whole glyph codes.
static int cell_glyph[SCREEN_ROWS][SCREEN_COLS];
static uint8_t cell_colour[SCREEN_ROWS][SCREEN_COLS]; // 0-7, as io_put checks

// What the back end was last given for each cell, and whether what it then drew still stands: a cell
// written with what it already shows is not drawn again. Text ink may reach into the neighbours, so a
// drawing that changes pixels of another cell's glyph or ink makes that cell stand no longer.
enum { SHOWN_STANDS = 1 << 11 }; // beside the glyph (bits 0-7) and the colour (bits 8-10)
static uint16_t shown[SCREEN_ROWS][SCREEN_COLS];
static int8_t reach_left[SCREEN_ROWS][SCREEN_COLS], reach_right[SCREEN_ROWS][SCREEN_COLS]; // in cells

// Moves on whenever anything of a row changes: a row whose count is that of its last clearing is blank.
static uint64_t row_version[SCREEN_ROWS];       // never wraps in practice, so never meets an old count
static uint64_t row_blank_version[SCREEN_ROWS]; // its count at the last clearing, plus one: 0 is never

static bool io_in_range(int value, unsigned limit) {
    return static_cast<unsigned>(value) <= limit;
}

void io_forget_drawn() {
    for (auto &row : shown)
        for (uint16_t &cell : row)
            cell &= ~SHOWN_STANDS;
    for (uint64_t &version : row_version)
        version++;
}

uint64_t io_row_version(int y) {
    IO_CHECK(io_in_range(y, SCREEN_LAST_ROW), MODULE_NAME);
    return row_version[y];
}

void io_init() {
    hw_on_picture_lost(io_forget_drawn);
    hw_init();
    io_forget_drawn();
}

void io_term() {
    hw_term();
}

// Cursor keys are extended keys everywhere but at the turn prompt.
int io_poll_key() {
    int key = hw_poll_key();
    return key > 255 ? 0 : key;
}

int32_t io_clock() {
    return hw_clock();
}

// Whether the cell must be drawn to show the glyph (low byte) in the colour.
static inline bool io_must_draw(int x, int y, int colour, int glyph) {
    return shown[y][x] != (glyph | colour << 8 | SHOWN_STANDS);
}

// Notes the drawing of a cell that did not show what it is given, before the back end draws it.
static void io_note_drawn(int x, int y, int colour, int glyph) {
    int left = 0, right = 0;
    if (glyph_is_text(glyph)) glyph_reach(glyph, &left, &right);
    io_drawn_note(x, y, colour, glyph, left, right);
    shown[y][x] = static_cast<uint16_t>(glyph | colour << 8 | SHOWN_STANDS);
    reach_left[y][x] = static_cast<int8_t>(left);
    reach_right[y][x] = static_cast<int8_t>(right);
    int from = x - left, to = x + right, widest = glyph_widest_reach();
    for (int n = from - widest < 0 ? 0 : from - widest; n <= to + widest && n < SCREEN_COLS; n++)
        if (n != x && n - reach_left[y][n] <= to && n + reach_right[y][n] >= from)
            shown[y][n] &= ~SHOWN_STANDS;
}

// Keeps the whole glyph code and the colour for io_get; true when they differ from what the cell had.
static inline bool io_keep(int x, int y, int colour, int glyph) {
    if (cell_glyph[y][x] == glyph && cell_colour[y][x] == colour) return false;
    cell_glyph[y][x] = glyph;
    cell_colour[y][x] = static_cast<uint8_t>(colour);
    return true;
}

static void io_put_checked(int x, int y, int colour, int glyph) {
    bool changed = false;
    if (io_must_draw(x, y, colour, glyph & 255)) {
        io_note_drawn(x, y, colour, glyph & 255);
        hw_draw_cell(x, y, colour, glyph & 255);
        changed = true;
    }
    if (io_keep(x, y, colour, glyph)) changed = true;
    if (changed) row_version[y]++;
}

// The first of count cells where a and b differ (count: none), compared four cells at a time.
static int io_first_difference(const uint16_t *a, const uint16_t *b, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4)
        if (std::memcmp(a + i, b + i, 4 * sizeof *a) != 0) break;
    while (i < count && a[i] == b[i])
        i++;
    return i;
}

// The last of count cells where a and b differ, when one does.
static int io_last_difference(const uint16_t *a, const uint16_t *b, int count) {
    int i = count;
    for (; i >= 4; i -= 4)
        if (std::memcmp(a + i - 4, b + i - 4, 4 * sizeof *a) != 0) break;
    while (a[i - 1] == b[i - 1])
        i--;
    return i - 1;
}

// Notes which of count cells from (x, y), one colour, must be drawn, cell after cell as io_put would, and
// gives the first and the last of them (first < 0: none). The cells between those two that show what they
// are given still stand when the row reaches them (a cell is compared after the cells to its left have
// been drawn), so drawing them again leaves the very same picture.
static inline void io_note_row(int x, int y, int colour, const uint8_t *glyphs, int count, int *first,
                               int *last) {
    *first = *last = -1;
    if (glyph_widest_reach() == 0) {
        // Ink that stays inside its cell touches no other: which cells must be drawn does not hang on the
        // drawing of the others, so the row is compared as a whole. The usual sheet is so.
        uint16_t wanted[SCREEN_COLS], mark = static_cast<uint16_t>(colour << 8 | SHOWN_STANDS);
        for (int i = 0; i < count; i++)
            wanted[i] = static_cast<uint16_t>(glyphs[i] | mark);
        uint16_t *row = shown[y] + x;
        int from = io_first_difference(row, wanted, count);
        if (from == count) return;
        int to = io_last_difference(row, wanted, count);
        // Every cell from the first to the last is drawn again, so each is noted as drawn, with no reach.
        size_t span = static_cast<size_t>(to - from + 1);
        std::memcpy(row + from, wanted + from, span * sizeof *row);
        std::memset(reach_left[y] + x + from, 0, span);
        std::memset(reach_right[y] + x + from, 0, span);
        io_drawn_note_row(x + from, y, wanted + from, to - from + 1);
        *first = from;
        *last = to;
        return;
    }
    for (int i = 0; i < count; i++)
        if (io_must_draw(x + i, y, colour, glyphs[i])) {
            io_note_drawn(x + i, y, colour, glyphs[i]);
            if (*first < 0) *first = i;
            *last = i;
        }
}

// Every colour's row of cells, for the rows of text that are drawn in one colour.
static constexpr struct OneColour {
    uint8_t rows[COLOUR_LAST + 1][SCREEN_COLS];
    constexpr OneColour() : rows() {
        for (int colour = 0; colour <= COLOUR_LAST; colour++)
            for (int x = 0; x < SCREEN_COLS; x++)
                rows[colour][x] = static_cast<uint8_t>(colour);
    }
} ONE_COLOUR;

// Puts count cells of text from (x, y), one colour, as so many io_put calls would, but hands the back end
// the cells from the first to the last that must be drawn in one row.
static inline void io_put_cells(int x, int y, int colour, const uint8_t *glyphs, int count) {
    int first = 0, last = 0;
    io_note_row(x, y, colour, glyphs, count, &first, &last);
    int *glyph_row = cell_glyph[y] + x;
    uint8_t *colour_row = cell_colour[y] + x;
    if (first >= 0) {
        // The row changes: what the grids held does not matter.
        for (int i = 0; i < count; i++)
            glyph_row[i] = static_cast<int8_t>(glyphs[i]);
        std::memset(colour_row, colour, static_cast<size_t>(count));
        row_version[y]++;
        hw_draw_row(x + first, y, last - first + 1, ONE_COLOUR.rows[colour], glyphs + first);
        return;
    }
    // The picture stands as it was, but a whole glyph code may still change (the same low byte).
    unsigned differs = 0;
    for (int i = 0; i < count; i++) {
        int glyph = static_cast<int8_t>(glyphs[i]);
        differs |= static_cast<unsigned>(glyph_row[i] ^ glyph);
        glyph_row[i] = glyph;
    }
    for (int i = 0; i < count; i++)
        differs |= static_cast<unsigned>(colour_row[i] ^ colour);
    std::memset(colour_row, colour, static_cast<size_t>(count));
    if (differs != 0) row_version[y]++;
}

static void io_put_row(int x, int y, int colour, const char *text, int count) {
    const uint8_t *glyphs = reinterpret_cast<const uint8_t *>(text);
    // A whole row (the message line's texts, the clearings) with a count known here: its loops take
    // many cells at once.
    if (count == SCREEN_COLS)
        io_put_cells(0, y, colour, glyphs, SCREEN_COLS);
    else
        io_put_cells(x, y, colour, glyphs, count);
}

void io_put(int x, int y, int colour, int glyph) {
    IO_CHECK(io_in_range(x, SCREEN_LAST_COL), MODULE_NAME);
    IO_CHECK(io_in_range(y, SCREEN_LAST_ROW), MODULE_NAME);
    IO_CHECK(io_in_range(colour, COLOUR_LAST), MODULE_NAME);
    io_put_checked(x, y, colour, glyph);
}

void io_get(int x, int y, int *colour_out, int *glyph_out) {
    IO_CHECK(io_in_range(x, SCREEN_LAST_COL), MODULE_NAME);
    IO_CHECK(io_in_range(y, SCREEN_LAST_ROW), MODULE_NAME);
    if (colour_out) *colour_out = cell_colour[y][x];
    if (glyph_out) *glyph_out = cell_glyph[y][x];
}

void io_clear_area(int x1, int y1, int x2, int y2) {
    IO_CHECK(io_in_range(x1, SCREEN_LAST_COL), MODULE_NAME);
    IO_CHECK(io_in_range(y1, SCREEN_LAST_ROW), MODULE_NAME);
    IO_CHECK(io_in_range(x2, SCREEN_LAST_COL), MODULE_NAME);
    IO_CHECK(io_in_range(y2, SCREEN_LAST_ROW), MODULE_NAME);
    IO_CHECK(x1 <= x2 && y1 <= y2, MODULE_NAME);
    // Made once: scenes clear areas at every turn, most of them still blank.
    static constexpr struct Blanks {
        char cells[SCREEN_COLS];
        constexpr Blanks() : cells() {
            for (char &cell : cells)
                cell = ' ';
        }
    } BLANKS;
    for (int y = y1; y <= y2; y++) {
        // A row still blank since it was last cleared whole needs nothing.
        if (row_version[y] + 1 == row_blank_version[y]) continue;
        io_put_row(x1, y, COLOUR_WHITE, BLANKS.cells, x2 - x1 + 1);
        if (x1 == 0 && x2 == SCREEN_COLS - 1) row_blank_version[y] = row_version[y] + 1;
    }
}

void io_clear_screen() {
    io_clear_area(0, 0, SCREEN_COLS - 1, SCREEN_ROWS - 1);
}

void io_write(int x, int y, int colour, const char *text) {
    IO_CHECK(io_in_range(x, SCREEN_LAST_COL), MODULE_NAME);
    IO_CHECK(io_in_range(y, SCREEN_LAST_ROW), MODULE_NAME);
    IO_CHECK(io_in_range(colour, COLOUR_LAST), MODULE_NAME);
    IO_CHECK(text != nullptr, MODULE_NAME);
    size_t length = std::strlen(text);
    IO_CHECK(static_cast<size_t>(x) + length <= SCREEN_COLS, MODULE_NAME);
    io_put_row(x, y, colour, text, static_cast<int>(length));
}

// Keys typed before a prompt do not answer it.
static void io_discard_keys() {
    while (io_poll_key() != 0) {
    }
}

// A poll of a wait without a time limit: F1, F2 and F3 show their overlays there, and the wait then goes
// on.
static int io_poll_untimed() {
    int key = hw_poll_key();
    int overlay = io_overlay_of_key(key);
    if (overlay < 0) return key;
    recording_key_taken(key);
    io_overlay_run(overlay);
    return 0;
}

// Tells the back end of the wait that begins.
static void io_offer_wait(const char *offered, bool timed, bool moves = false) {
    HwWait wait = {offered, timed, timed ? 0u : io_overlays_available(), moves};
    hw_offer_wait(&wait);
}

// io_get_key, leaving the help's topic to the caller. Every wait reports its start and the key it took
// (or its time-out) to the recording layer, which writes them down while a game is recorded.
static int io_get_any_key(const char *offered) {
    recording_wait_begins();
    io_discard_keys();
    io_offer_wait(offered, false);
    for (;;) {
        int key = io_poll_untimed();
        if (key != 0 && key <= 255) {
            recording_key_taken(key);
            return key;
        }
        hw_wait(-1, true);
    }
}

int io_get_key(const char *offered) {
    int key = io_get_any_key(offered);
    io_overlay_wait_ended();
    return key;
}

int io_get_key_from(const char *keys) {
    IO_CHECK(keys != nullptr, MODULE_NAME);
    for (;;) {
        int key = io_get_any_key(keys);
        if (std::strchr(keys, key)) {
            io_overlay_wait_ended();
            return key;
        }
    }
}

// The move each cursor key stands for, as the digit of the numeric pad.
static int io_move_digit(int key) {
    switch (key) {
    case HW_KEY_UP: return '8';
    case HW_KEY_DOWN: return '2';
    case HW_KEY_LEFT: return '4';
    case HW_KEY_RIGHT: return '6';
    case HW_KEY_HOME: return '7';
    case HW_KEY_END: return '1';
    case HW_KEY_PGUP: return '9';
    case HW_KEY_PGDN: return '3';
    default: return key > 255 ? 0 : key;
    }
}

int io_get_move_key(const char *offered) {
    recording_wait_begins();
    io_discard_keys();
    io_offer_wait(offered, false, true);
    for (;;) {
        int taken = io_poll_untimed();
        int key = io_move_digit(taken);
        if (key != 0) {
            recording_key_taken(taken); // a cursor key as itself, so that a replay takes the same path
            io_overlay_wait_ended();
            return key;
        }
        hw_wait(-1, true);
    }
}

// True once the clock has reached the deadline, correct across the wrap of the count; *left is then
// what remains of the wait, from the same reading.
static bool io_clock_reached(int32_t deadline, int32_t *left) {
    uint32_t now = static_cast<uint32_t>(io_clock());
    *left = static_cast<int32_t>(static_cast<uint32_t>(deadline) - now);
    return static_cast<int32_t>(now - static_cast<uint32_t>(deadline)) >= 0;
}

// How much longer the timed questions wait than the game has them: 1, 2, 3, 5, or 0 for no deadline.
static int answer_time_factor = 1;

void io_set_answer_time(int factor) {
    IO_CHECK(factor == 0 || factor == 1 || factor == 2 || factor == 3 || factor == 5, MODULE_NAME);
    answer_time_factor = factor;
}

int io_answer_time() {
    return answer_time_factor;
}

// A timed wait; without a deadline it still is one (the overlays' keys are extended keys there, and it
// records as a timed wait), it just never runs out.
static int io_wait_timed(int ms, const char *offered, bool deadline_kept) {
    recording_wait_begins();
    io_discard_keys();
    io_offer_wait(offered, true);
    int32_t deadline = static_cast<int32_t>(static_cast<uint32_t>(io_clock()) + static_cast<uint32_t>(ms));
    for (;;) {
        int32_t left = 0;
        if (io_clock_reached(deadline, &left) && deadline_kept) {
            recording_timed_out();
            return 0;
        }
        int key = io_poll_key();
        if (key != 0) {
            recording_key_taken(key);
            return key;
        }
        hw_wait(deadline_kept ? left : -1, true);
    }
}

int io_wait_key(int ms, const char *offered) {
    IO_CHECK(io_in_range(ms, 9999), MODULE_NAME);
    return io_wait_timed(ms, offered, true);
}

int io_wait_answer(int ms, const char *offered) {
    IO_CHECK(io_in_range(ms, 9999), MODULE_NAME);
    // A replay (a recording watched, the past games read at the start) takes the time-outs it recorded.
    int factor = replay_active() ? 1 : answer_time_factor;
    if (factor == 0) return io_wait_timed(ms, offered, false);
    return io_wait_timed(ms * factor, offered, true);
}

void io_fatal(int line, const char *module) {
    hw_fatal(line, module);
}

void io_idle(int32_t ms) {
    hw_wait(ms, false);
}

void io_reset_grids() {
    std::memset(cell_glyph, 0, sizeof cell_glyph);
    std::memset(cell_colour, 0, sizeof cell_colour);
    io_drawn_reset();
    io_overlay_reset();
    io_forget_drawn();
}
