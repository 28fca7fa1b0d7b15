// The back-end interface: one small table of operations behind the hw_ functions.
// The Allegro window, the terminal, the headless runner and the browser page each provide one.
#pragma once

#include <csignal>
#include <cstdint>

#include "platform/codes.h"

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
};

// Chooses the back end; done once, before io_init.
void hw_select(const HwBackend *backend);
const HwBackend *hw_selected();

// A back end to take over when the selected one cannot start (the terminal when there is no
// graphics display); registered once, before io_init.
void hw_set_fallback(const HwBackend *backend);

// A layer over whichever back end starts (a recording or a replay, platform/recording.h): given a copy
// of that back end's table, it takes over the members it needs. Set before io_init; null: none.
void hw_set_layer(void (*layer)(HwBackend *table));

// Starts the selected back end, or the fallback where that one declines, under the layer if one is set.
void hw_init();
void hw_term();
int hw_poll_key();
int32_t hw_clock();
void hw_draw_cell(int x, int y, int colour, int glyph);
void hw_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs);
[[noreturn]] void hw_fatal(int line, const char *module);
uint32_t hw_seed_clock();
void hw_wait(int32_t ms, bool wake_on_key);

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
