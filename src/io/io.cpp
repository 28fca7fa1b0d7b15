// Cell screen: shadow grids of every cell, argument checks, and the rules by which keys are waited for.
#include "io/io.h"

#include <cstring>

#include "io/io_drawn.h"
#include "io/io_help.h"
#include "platform/codes.h"
#include "platform/hw.h"
#include "platform/recording.h"

static const char MODULE_NAME[] = "io";

// The scene logic reads squares back from these, so they hold whole glyph codes.
static int cell_glyph[SCREEN_ROWS][SCREEN_COLS];
static int cell_colour[SCREEN_ROWS][SCREEN_COLS];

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

// The drawing of a cell that does not show what it is given.
static void io_draw(int x, int y, int colour, int glyph) {
    hw_draw_cell(x, y, colour, glyph);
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

static inline void io_put_checked(int x, int y, int colour, int glyph) {
    int drawn = (glyph & 255) | (colour & 7) << 8;
    bool changed = false;
    if (shown[y][x] != (drawn | SHOWN_STANDS)) {
        io_draw(x, y, colour & 7, glyph & 255);
        changed = true;
    }
    if (cell_glyph[y][x] != glyph || cell_colour[y][x] != colour) {
        cell_glyph[y][x] = glyph;
        cell_colour[y][x] = colour;
        changed = true;
    }
    if (changed) row_version[y]++;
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
    // Rows still blank since they were last cleared whole need nothing.
    bool blank[SCREEN_ROWS];
    for (int y = y1; y <= y2; y++)
        blank[y] = row_version[y] + 1 == row_blank_version[y];
    for (int x = x1; x <= x2; x++)
        for (int y = y1; y <= y2; y++)
            if (!blank[y]) io_put_checked(x, y, COLOUR_WHITE, ' ');
    if (x1 == 0 && x2 == SCREEN_COLS - 1)
        for (int y = y1; y <= y2; y++)
            row_blank_version[y] = row_version[y] + 1;
}

void io_clear_screen() {
    io_clear_area(0, 0, SCREEN_COLS - 1, SCREEN_ROWS - 1);
}

void io_write(int x, int y, int colour, const char *text) {
    IO_CHECK(io_in_range(x, SCREEN_LAST_COL), MODULE_NAME);
    IO_CHECK(io_in_range(y, SCREEN_LAST_ROW), MODULE_NAME);
    IO_CHECK(io_in_range(colour, COLOUR_LAST), MODULE_NAME);
    IO_CHECK(text != nullptr, MODULE_NAME);
    IO_CHECK(static_cast<size_t>(x) + std::strlen(text) <= SCREEN_COLS, MODULE_NAME);
    for (const char *c = text; *c; c++, x++)
        io_put_checked(x, y, colour, static_cast<signed char>(*c));
}

// Keys typed before a prompt do not answer it.
static void io_discard_keys() {
    while (io_poll_key() != 0) {
    }
}

// A poll of a wait without a time limit: F1 shows the help there, and the wait then goes on.
static int io_poll_untimed() {
    int key = hw_poll_key();
    if (key != HW_KEY_F1) return key;
    recording_key_taken(key);
    io_help_run();
    return 0;
}

// io_get_key, leaving the help's topic to the caller. Every wait reports its start and the key it took
// (or its time-out) to the recording layer, which writes them down while a game is recorded.
static int io_get_any_key() {
    recording_wait_begins();
    io_discard_keys();
    for (;;) {
        int key = io_poll_untimed();
        if (key != 0 && key <= 255) {
            recording_key_taken(key);
            return key;
        }
        hw_wait(-1, true);
    }
}

int io_get_key() {
    int key = io_get_any_key();
    io_help_wait_ended();
    return key;
}

int io_get_key_from(const char *keys) {
    IO_CHECK(keys != nullptr, MODULE_NAME);
    for (;;) {
        int key = io_get_any_key();
        if (std::strchr(keys, key)) {
            io_help_wait_ended();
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

int io_get_move_key() {
    recording_wait_begins();
    io_discard_keys();
    for (;;) {
        int taken = io_poll_untimed();
        int key = io_move_digit(taken);
        if (key != 0) {
            recording_key_taken(taken); // a cursor key as itself, so that a replay takes the same path
            io_help_wait_ended();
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

int io_wait_key(int ms) {
    IO_CHECK(io_in_range(ms, 9999), MODULE_NAME);
    recording_wait_begins();
    io_discard_keys();
    int32_t deadline = static_cast<int32_t>(static_cast<uint32_t>(io_clock()) + static_cast<uint32_t>(ms));
    for (;;) {
        int32_t left = 0;
        if (io_clock_reached(deadline, &left)) {
            recording_timed_out();
            return 0;
        }
        int key = io_poll_key();
        if (key != 0) {
            recording_key_taken(key);
            return key;
        }
        hw_wait(left, true);
    }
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
    io_help_reset();
    io_forget_drawn();
}
