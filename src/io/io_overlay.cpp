// The overlays of F1, F2 and F3: their pages drawn straight through the back end, the grids left alone,
// and the picture given back by drawing the cells again as they were drawn.
#include "io/io_overlay.h"

#include <cstring>

#include "io/io.h"
#include "platform/hw.h"
#include "platform/recording.h"

// Shows pages over the picture and reads them back. Each page is held in the single overlay_page,
// which is both drawn and, while overlay_shown is not -1, answered from by io_shown_cell.
// io_overlay_run does a whole visit itself, from first page to restored picture. A page of the
// program's own is split instead: the caller must follow io_overlay_page_show with
// io_overlay_page_gone, or the page stays up.
static const char MODULE_NAME[] = "io";

// Indexed by IoOverlay, so the order must match that enum: io_overlay_of_key returns the index
// found here.
static const int OVERLAY_KEYS[OVERLAY_COUNT] = {HW_KEY_F1, HW_KEY_F2, HW_KEY_F3};

static IoOverlaySource overlay_sources[OVERLAY_COUNT] = {};
static int overlay_topic = 0;
static int overlay_shown = -1;
static IoOverlayPage overlay_page;

int io_overlay_of_key(int key) {
    for (int overlay = 0; overlay < OVERLAY_COUNT; overlay++)
        if (OVERLAY_KEYS[overlay] == key) return overlay;
    return -1;
}

int io_overlay_key(int overlay) {
    IO_CHECK(overlay >= 0 && overlay < OVERLAY_COUNT, MODULE_NAME);
    return OVERLAY_KEYS[overlay];
}

void io_overlay_set_source(int overlay, IoOverlaySource source) {
    IO_CHECK(overlay >= 0 && overlay < OVERLAY_COUNT, MODULE_NAME);
    overlay_sources[overlay] = source;
}

unsigned io_overlays_available() {
    unsigned bits = 0;
    // With sources for the help (0) and the look (2) only, the result is 1 | 4 = 5.
    for (int overlay = 0; overlay < OVERLAY_COUNT; overlay++)
        if (overlay_sources[overlay]) bits |= 1u << overlay;
    return bits;
}

void io_overlay_topic_next(int topic) {
    overlay_topic = topic;
}

void io_overlay_wait_ended() {
    overlay_topic = 0;
}

bool io_overlay_shown() {
    return overlay_shown >= 0;
}

int io_overlay_current() {
    return overlay_shown;
}

// Returns how many pages the overlay has.
static int io_overlay_draw_page(int overlay, int page) {
    // The source is asked afresh at each turn, so the page count may change while the overlay
    // stands.
    int pages = overlay_sources[overlay](overlay_topic, page, &overlay_page);
    IO_CHECK(pages >= 1, MODULE_NAME);
    overlay_shown = overlay;
    hw_overlay_shown(overlay);
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++)
            hw_draw_cell(x, y, overlay_page.colour[y][x] & 7, overlay_page.glyph[y][x]);
    return pages;
}

// The next key of any kind, as the back end gives it: an overlay is itself a wait without a time limit,
// and its keys are recorded as any other wait's.
static int io_overlay_next_key() {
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

void io_overlay_run(int overlay) {
    IO_CHECK(overlay >= 0 && overlay < OVERLAY_COUNT, MODULE_NAME);
    // Without a source nothing is drawn and no key is taken.
    if (!overlay_sources[overlay]) return;
    int page = 0;
    int pages = io_overlay_draw_page(overlay, page);
    while (io_overlay_next_key() == OVERLAY_KEYS[overlay]) {
        // With 3 pages, page 2 is followed by (2 + 1) % 3 = 0. The check that pages is at least 1
        // keeps this from dividing by zero.
        page = (page + 1) % pages;
        pages = io_overlay_draw_page(overlay, page);
    }
    overlay_shown = -1;
    hw_overlay_shown(-1);
    io_restore_picture();
}

void io_overlay_page_show(const IoOverlayPage *page) {
    IO_CHECK(page != nullptr, MODULE_NAME);
    // Copied, so the caller's page need not outlive this call.
    overlay_page = *page;
    overlay_shown = OVERLAY_HELP;
    hw_overlay_shown(OVERLAY_HELP);
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++)
            hw_draw_cell(x, y, overlay_page.colour[y][x] & 7, overlay_page.glyph[y][x]);
}

int io_overlay_page_key(const char *keys) {
    IO_CHECK(keys != nullptr, MODULE_NAME);
    HwWait wait = {keys, false, 0, false};
    hw_offer_wait(&wait);
    for (;;) {
        int key = hw_poll_key();
        // The range test must come first: strchr matches the closing zero for key 0, and narrows
        // its argument to a char, so 345 would pass for 'Y' (89).
        if (key > 0 && key <= 255 && std::strchr(keys, key)) return key;
        if (key == 0) hw_wait(-1, true);
    }
}

void io_overlay_page_gone() {
    overlay_shown = -1;
    hw_overlay_shown(-1);
    io_restore_picture();
}

void io_shown_cell(int x, int y, int *colour_out, int *glyph_out) {
    if (overlay_shown < 0) {
        io_get(x, y, colour_out, glyph_out);
        return;
    }
    // As unsigned, a negative coordinate becomes huge, so one comparison checks both ends.
    IO_CHECK(static_cast<unsigned>(x) < SCREEN_COLS && static_cast<unsigned>(y) < SCREEN_ROWS, MODULE_NAME);
    if (colour_out) *colour_out = overlay_page.colour[y][x];
    if (glyph_out) *glyph_out = overlay_page.glyph[y][x];
}

// The sources stay set and nothing is redrawn.
void io_overlay_reset() {
    overlay_topic = 0;
    overlay_shown = -1;
}
