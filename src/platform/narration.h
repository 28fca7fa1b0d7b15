// Words for a player who cannot see the picture: the texts of the cells drawn, said once as lines when
// they appear, the status panel's values when they change, a line of keys at each wait and the pages of
// the overlays. The screen-reader mode of the terminal and the browser page say the same lines from it.
#pragma once

#include <cstdint>

#include "platform/hw.h"

// What a line is, for a back end that says them in different places (the page's live regions).
enum NarrationKind {
    NARRATION_TEXT,    // a text the game shows
    NARRATION_STATUS,  // a value of the status panel that changed
    NARRATION_KEYS,    // what the wait at hand asks and the keys that answer it
    NARRATION_OVERLAY, // a line of the help, the message log or the look, and the keys that leave it
};

struct NarrationLine {
    const char *text; // UTF-8, without a line end
    NarrationKind kind;
    bool urgent; // a question with a time limit and its keys: to be said before anything else
};

using NarrationSay = void (*)(const NarrationLine *line);

// A value of the status panel: while the row shows `label` at label_x, the cells value_x ..
// value_x + value_width - 1 are said as "name value" whenever their text changes; label and value are then
// not part of the row's own text.
struct NarrationField {
    int row;
    int label_x;
    const char *label;
    int value_x;
    int value_width;
    const char *name;
};

// The values of the status panel to say by name (kept, not copied; null: none), for every later start.
void narration_use_fields(const NarrationField *fields, int count);
// Starts over with a blank screen; the lines go to say.
void narration_start(NarrationSay say);

// Cells drawn from (x, y) rightwards, their glyphs' low bytes; while an overlay stands, they are its page.
void narration_cells(int x, int y, int count, const uint8_t *glyphs);
// The game's clock was read: a text drawn before it stood for a while (a message's delay), and is said
// before anything draws over it.
void narration_clock_read();
// A wait begins: what changed is said, then the line of its keys (a timed question first of all).
void narration_wait(const HwWait *wait);
// The game gives up the processor (a delay, a wait's sleep): what stands is said.
void narration_idle();
// The game polls for a key: an overlay's page drawn whole is said. What the screen shows waits for the
// wait to be told, which may be a timed question's.
void narration_poll();
// An overlay's page is about to be drawn (0 help, 1 message log, 2 look), or (-1) the overlay is gone.
void narration_overlay(int overlay);

// The text of count glyphs (low bytes) as a line: text glyphs as themselves, anything else (tiles) as a
// blank, runs of blanks as one, none at either end.
void narration_text_of(const uint8_t *glyphs, int count, char *out);
