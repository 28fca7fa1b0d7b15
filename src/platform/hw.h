// The back-end interface: one small table of operations behind the hw_ functions. Each back end provides
// one: the SDL2 window (backend_sdl, durnak's default), the Allegro window (io/io_alleg), the terminal
// (backend_term), the headless runner (backend_headless) and the browser page (backend_web).
#pragma once

#include <csignal>
#include <cstdint>

#include "platform/codes.h"

// A wait for a key, as io tells it to the back end.
struct HwWait {
    const char *keys;  // the keys that answer it; nullptr: any key (the name entry)
    bool timed;        // it ends by itself (the strike, the surprise question, the spell menu, a pause)
    unsigned overlays; // HW_OVERLAY_ bits of the keys F1, F2 and F3 that open something here (0 if timed)
    bool moves;        // the turn prompt's wait, where the cursor keys move
};

// What a back end offers beyond the game's keys.
enum {
    HW_FEATURE_VIEW = 1,        // F10: sharp fit or whole factors
    HW_FEATURE_WINDOW_MODE = 2, // F11 and Alt+Enter: full screen or a window
    HW_FEATURE_PAD = 4,         // a game controller
    HW_FEATURE_TOUCH = 8        // touch keys
};

// The features of each back end, named here so that the runner can show the help of any of them.
enum {
    HW_FEATURES_SDL = HW_FEATURE_VIEW | HW_FEATURE_WINDOW_MODE | HW_FEATURE_PAD,
    HW_FEATURES_ALLEGRO = HW_FEATURE_VIEW | HW_FEATURE_WINDOW_MODE,
    HW_FEATURES_TERMINAL = 0,
    HW_FEATURES_PAGE = HW_FEATURE_VIEW | HW_FEATURE_TOUCH
};

struct HwBackend {
    // Starts the back end and returns true. One that cannot start here (no graphics display) returns
    // false when may_decline, having let go of all it took and said nothing, so that the fallback can
    // start instead; otherwise it says why on standard error and ends the program with status 1.
    bool (*init)(bool may_decline);
    void (*term)();
    int (*poll_key)();                                      // key code 1-255, a HW_KEY_ cursor key, or 0
    int32_t (*clock)();                                     // milliseconds, in steps of 10
    void (*draw_cell)(int x, int y, int colour, int glyph); // colour 0-7, glyph 0-255
    void (*fatal)(int line, const char *module);            // must not return
    uint32_t (*seed_clock)();                               // the clock that seeds new worlds
    // Gives up the processor between polls: returns after at most ms milliseconds (ms < 0: no limit,
    // only with wake_on_key), at once when a stop has been asked for, and with wake_on_key as soon as
    // a key is waiting. May return sooner; null returns at once. Only the processor time it saves may
    // differ between back ends: what the polls and clock readings give is theirs alone.
    void (*wait)(int32_t ms, bool wake_on_key);
    // Draws count cells from (x, y) rightwards (colours 0-7, glyphs 0-255), leaving the screen as so many
    // draw_cell calls from left to right would: a row of text costs one call. Every cell is drawn when
    // it returns, as by draw_cell; none is kept back for a later call.
    void (*draw_row)(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs);
    // The wait at hand, told as it begins, once the keys typed before it are dropped: the keys that
    // answer it, whether it has a time limit and which of F1, F2 and F3 open something there; for a back
    // end that lets the player pick a key without a keyboard (a game controller) or that says the
    // question in words. Every key still comes in as typed. May be null.
    void (*offer_wait)(const HwWait *wait);
    // A page of an overlay (0 the help, 1 the message log, 2 the look: the bit 1 << n of HW_OVERLAY_) is
    // about to be drawn whole over the picture through draw_cell, or (-1) the overlay is gone and the
    // picture is about to be drawn again as it was. May be null.
    void (*overlay_shown)(int overlay);
    // What this back end lets the player do beyond the game's keys (HW_FEATURE_ bits), for the help to
    // list only what works here.
    unsigned features;
    // Shows a line of the program's own outside the game's picture (a replay's speed and pause): in the
    // terminal's rows beside the grid, in a window's title; "" takes it away. Never part of the grids
    // nor of the picture the runner draws. May be null.
    void (*aside)(const char *text);
};

// Chooses the back end; done once, before io_init.
void hw_select(const HwBackend *backend);
const HwBackend *hw_selected();

// Back ends to take over, in the order added, when the selected one cannot start (the Allegro window,
// then the terminal, where the SDL2 window finds no graphics display); added before io_init.
void hw_add_fallback(const HwBackend *backend);
// Forgets the fallbacks not used yet.
void hw_clear_fallbacks();

// A layer over whichever back end starts (a recording or a replay, platform/recording.h): given a copy
// of that back end's table, it takes over the members it needs. Set before io_init; null: none.
void hw_set_layer(void (*layer)(HwBackend *table));

// Starts the selected back end, or the first fallback that does not decline, under the layer if one is
// set.
void hw_init();
// Puts the layer now set (or none) over the back end already started: a further game in the same window
// or terminal, recorded afresh.
void hw_relayer();
void hw_term();
int hw_poll_key();
int32_t hw_clock();
void hw_draw_cell(int x, int y, int colour, int glyph);
void hw_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs);
[[noreturn]] void hw_fatal(int line, const char *module);
uint32_t hw_seed_clock();
void hw_wait(int32_t ms, bool wake_on_key);
void hw_offer_wait(const HwWait *wait);
// A map of every key the back end gives, told the wait under way (the player's key bindings); null:
// none. Set before the game starts.
void hw_set_key_map(int (*map)(int key, const HwWait &wait));
void hw_overlay_shown(int overlay);
// The features of the back end that started (0 before one has).
unsigned hw_features();
void hw_aside(const char *text);

// A back end whose picture has been lost or was not kept (the headless one draws only when asked) tells
// it with hw_picture_lost: the cell screen, which keeps what the picture shows, registers the listener
// that then has every cell drawn at its next write.
void hw_on_picture_lost(void (*listener)());
void hw_picture_lost();

// For the back ends that face a player (window, terminal).
// The time of day in milliseconds, low 32 bits: differs from run to run and grows while the game runs.
uint32_t hw_wall_clock_seed();
// Ctrl-C, SIGTERM, SIGQUIT (Ctrl-\) and SIGHUP only note the signal (ending the game is not safe inside a
// handler); the back end looks at hw_stop_signal() at its next poll, clock reading or wait, restores the
// screen and leaves with status 128 + the signal. A SIGHUP ignored when the game starts stays ignored.
void hw_catch_stop_signals();
// Adds those four signals to the set, for a back end that blocks them or waits for them.
void hw_add_stop_signals(sigset_t *set);
// Notes a stop as a signal would (the window's close button).
void hw_request_stop(int signal_number);
// A function to call whenever a stop is noted, from the signal handler too: it must be safe there.
void hw_on_stop_asked(void (*listener)());
// The signal that asked the game to stop, or 0.
int hw_stop_signal();

// Writes "Error at %d of %s.\n\n" to standard error and exits with status 1.
[[noreturn]] void hw_report_and_exit(int line, const char *module);
