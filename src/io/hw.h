// The back-end interface: one small table of operations behind the hw_ functions.
// The Allegro window, the headless runner and the terminal each provide one.
#pragma once

#include <cstdint>

struct HwBackend {
    const char *name;
    void (*init)();
    void (*term)();
    int (*poll_key)();                                      // key code 1-255, or 0
    int32_t (*clock)();                                     // milliseconds, in steps of 10
    void (*draw_cell)(int x, int y, int colour, int glyph); // colour 0-7, glyph 0-255
    void (*fatal)(int line, const char *module);            // must not return
    uint32_t (*seed_clock)();                               // the clock that seeds new worlds
    void (*idle)();                                         // called between polls that found no key
};

// Chooses the back end; done once, before io_init.
void hw_select(const HwBackend *backend);
const HwBackend *hw_selected();

// A back end to take over when the selected one cannot start (the terminal when there is no
// graphics display); registered once, before io_init.
void hw_set_fallback(const HwBackend *backend);
// Called by a back end whose start failed: switches to the fallback and starts it.
// False when there is none (the failing back end then reports its own failure).
bool hw_fall_back();

void hw_init();
void hw_term();
int hw_poll_key();
int32_t hw_clock();
void hw_draw_cell(int x, int y, int colour, int glyph);
[[noreturn]] void hw_fatal(int line, const char *module);
uint32_t hw_seed_clock();
void hw_idle();

// For the back ends that face a player (window, terminal).
// The time of day in milliseconds, low 32 bits: differs from run to run and grows while the game runs.
uint32_t hw_wall_clock_seed();
// Ctrl-C and SIGTERM only note the signal (ending the game is not safe inside a handler); the back end
// looks at hw_stop_signal() at its next poll, clock reading or idle, restores the screen and leaves.
void hw_catch_stop_signals();
// Notes a stop as a signal would (the window's close button).
void hw_request_stop(int signal_number);
// The signal that asked the game to stop, or 0.
int hw_stop_signal();

// Writes "Error at %d of %s.\n\n" to standard error and exits with status 1.
[[noreturn]] void hw_report_and_exit(int line, const char *module);
