// What both windows do around their graphics libraries, which may start threads of their own, wait for
// a display that never answers, or call exit() from inside: the stop signals blocked while a library
// starts, a call into a library bounded by the watchdog, and a guard against a library's exit().
#pragma once

enum {
    // A call into a library that makes or changes the window and is not over by then will not be: the
    // game ends with a message (a window manager that never shows the window). A busy desktop can take
    // seconds to show a window the size of a large screen.
    WINDOW_BOUND_S = 10,
};

// Starts a graphics library with start(may_decline), the stop signals blocked meanwhile: the threads it
// starts inherit the mask and leave the signals to the game's own thread, whose wait they then cut
// short. Once it has started, the game's handlers take the signals again, in place of any the library
// put in (which would shut the graphics down and let the game run on blind). What start returns.
bool window_start_library(bool (*start)(bool may_decline), bool may_decline);

// The calling thread goes into a library call that must be over within WINDOW_BOUND_S; else the game
// ends with status 1, saying that the library "did not <what>" and the error line of `module` at `line`.
void window_bound(const char *what, int line, const char *module);
void window_unbound();

// From now until window_guard_disarm, an exit() (Xlib's answer to a lost display, from whichever thread
// noticed) leaves at once, saying that the display is lost, with status 1 or the one given last to
// window_guard_status: the library's clean-up at exit would talk to the dead connection, and hang.
void window_guard_arm();
void window_guard_status(int status);
void window_guard_disarm();

// For a window that finds no graphics display and ends the game: where the game's input or output is not
// a terminal (a pipe or a file: `durnak | tee log`), a line on standard error that says how to play
// without a display. Nothing where both are one, since the terminal then takes over.
void window_say_where_to_play();
