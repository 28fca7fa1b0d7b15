// The help over the screen: its pages drawn straight through the back end, the grids left alone, and
// the picture given back by drawing the cells again as they were drawn.
#include "io/io_help.h"

#include "io/io.h"
#include "platform/hw.h"
#include "platform/recording.h"

static const char MODULE_NAME[] = "io";

static IoHelpSource help_source = nullptr;
static int help_topic = 0;
static bool help_shown = false;
static IoHelpPage help_page;

void io_help_set_source(IoHelpSource source) {
    help_source = source;
}

void io_help_topic_next(int topic) {
    help_topic = topic;
}

void io_help_wait_ended() {
    help_topic = 0;
}

bool io_help_shown() {
    return help_shown;
}

// Returns how many pages the help has.
static int io_help_draw_page(int page) {
    int pages = help_source(help_topic, page, &help_page);
    IO_CHECK(pages >= 1, MODULE_NAME);
    help_shown = true;
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++)
            hw_draw_cell(x, y, help_page.colour[y][x] & 7, help_page.glyph[y][x]);
    return pages;
}

// The next key of any kind, as the back end gives it: the help is itself a wait without a time limit,
// and its keys are recorded as any other wait's.
static int io_help_next_key() {
    recording_wait_begins();
    for (;;) {
        int key = hw_poll_key();
        if (key != 0) {
            recording_key_taken(key);
            return key;
        }
        hw_wait(-1, true);
    }
}

void io_help_run() {
    if (!help_source) return;
    int page = 0;
    int pages = io_help_draw_page(page);
    while (io_help_next_key() == HW_KEY_F1) {
        page = (page + 1) % pages;
        pages = io_help_draw_page(page);
    }
    help_shown = false;
    io_restore_picture();
}

void io_shown_cell(int x, int y, int *colour_out, int *glyph_out) {
    if (!help_shown) {
        io_get(x, y, colour_out, glyph_out);
        return;
    }
    IO_CHECK(static_cast<unsigned>(x) < SCREEN_COLS && static_cast<unsigned>(y) < SCREEN_ROWS, MODULE_NAME);
    if (colour_out) *colour_out = help_page.colour[y][x];
    if (glyph_out) *glyph_out = help_page.glyph[y][x];
}

void io_help_reset() {
    help_topic = 0;
    help_shown = false;
}
