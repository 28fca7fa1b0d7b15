// What the keys F1, F2 and F3 show over the screen at a wait without a time limit: the help, the message
// log and the look around the player. Each is drawn straight through the back end on top of the cells and
// never into the grids the scenes read back; a further press of the same key turns its page, and any
// other key takes it away again.
#pragma once

#include <cstdint>

#include "platform/codes.h"

// The overlays, in the order of their keys (F1, F2, F3).
enum IoOverlay { OVERLAY_HELP = 0, OVERLAY_LOG = 1, OVERLAY_LOOK = 2, OVERLAY_COUNT = 3 };

// The overlay a key opens, or -1 for a key that opens none.
int io_overlay_of_key(int key);
// The key that opens an overlay.
int io_overlay_key(int overlay);

// One page of an overlay: what each cell shows while it stands (colour 0-7, glyph 0-255).
struct IoOverlayPage {
    uint8_t colour[SCREEN_ROWS][SCREEN_COLS];
    uint8_t glyph[SCREEN_ROWS][SCREEN_COLS];
};

// Fills *out with page `page` (0 first) of the overlay on `topic` (the help's topic; the others may
// ignore it) and returns how many pages it has (1 or more).
using IoOverlaySource = int (*)(int topic, int page, IoOverlayPage *out);

// Where an overlay's pages come from; without a source its key is an extended key everywhere.
void io_overlay_set_source(int overlay, IoOverlaySource source);
// The overlays that have a source now, as a set of HW_OVERLAY_ bits: what F1, F2 and F3 open at a wait
// without a time limit.
unsigned io_overlays_available();

// The topic that the next wait without a time limit shows; that wait ends it, so that any later wait
// shows topic 0 unless it is given a topic of its own.
void io_overlay_topic_next(int topic);

// Called by the waits without a time limit when an overlay's key arrives: shows that overlay, turns the
// page at each further press of its key, and returns once another key has closed it (that key is
// consumed) and the picture is back as it was.
void io_overlay_run(int overlay);

// Called by those waits when they end.
void io_overlay_wait_ended();

// Whether an overlay stands on the screen now, and which (-1: none).
bool io_overlay_shown();
int io_overlay_current();

// What the screen shows at a cell now: the overlay's cell while one stands, else the grids' (as io_get).
void io_shown_cell(int x, int y, int *colour_out, int *glyph_out);

// A page of the program's own, drawn as the help is (the end of a game's summary): it stands until
// io_overlay_page_gone. Its key is the next one of `keys` the back end gives, and is never recorded:
// the page is drawn once the game has ended.
void io_overlay_page_show(const IoOverlayPage *page);
int io_overlay_page_key(const char *keys);
void io_overlay_page_gone();

// Back to no overlay shown and topic 0 (tests that run several games in one process).
void io_overlay_reset();
