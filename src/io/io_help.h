// The help over the screen: F1 at a wait without a time limit shows it, drawn through the back end on
// top of the cells and never into the grids the scenes read back; any key but F1 takes it away again.
#pragma once

#include <cstdint>

#include "platform/codes.h"

// One page of help: what each cell shows while it stands (colour 0-7, glyph 0-255).
struct IoHelpPage {
    uint8_t colour[SCREEN_ROWS][SCREEN_COLS];
    uint8_t glyph[SCREEN_ROWS][SCREEN_COLS];
};

// Fills *out with page `page` (0 first) of the help on `topic` and returns how many pages that help
// has (1 or more).
using IoHelpSource = int (*)(int topic, int page, IoHelpPage *out);

// Where the pages come from; without a source F1 is an extended key everywhere.
void io_help_set_source(IoHelpSource source);

// The topic of the help that the next wait without a time limit shows; that wait ends it, so that any
// later wait shows topic 0 unless it is given a topic of its own.
void io_help_topic_next(int topic);

// Called by the waits without a time limit when F1 arrives: shows the help, turns the page at each
// further F1, and returns once another key has closed it (that key is consumed) and the picture is
// back as it was.
void io_help_run();

// Called by those waits when they end.
void io_help_wait_ended();

// Whether the help stands on the screen now.
bool io_help_shown();

// What the screen shows at a cell now: the help's cell while it stands, else the grids' (as io_get).
void io_shown_cell(int x, int y, int *colour_out, int *glyph_out);

// Back to no help shown and topic 0 (tests that run several games in one process).
void io_help_reset();
