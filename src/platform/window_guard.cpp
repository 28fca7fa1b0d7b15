// The windows' guard around their libraries: signal masks, the watchdog's bounds and an exit handler.
#include "platform/window_guard.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

#include "platform/hw.h"
#include "platform/watchdog.h"

namespace {

std::atomic<bool> guard_armed{false};
std::atomic<int> guard_status{1};

void window_guard_at_exit() {
    if (!guard_armed.load()) return;
    static const char text[] = "The Durnak lost its display.\n";
    if (write(STDERR_FILENO, text, sizeof text - 1) < 0) {
    }
    _exit(guard_status.load());
}

} // namespace

bool window_start_library(bool (*start)(bool may_decline), bool may_decline) {
    sigset_t set;
    sigemptyset(&set);
    hw_add_stop_signals(&set);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    bool started = start(may_decline);
    if (started) hw_catch_stop_signals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return started;
}

void window_bound(const char *what, int line, const char *module) {
    // Whole lines, as the watchdog writes them, kept until the bound ends.
    static char message[256];
    std::snprintf(message, sizeof message,
                  "The Durnak could not show its screen: the graphics library did not %s within %d s (is a "
                  "window manager showing the window?).\nError at %d of %s.\n\n",
                  what, WINDOW_BOUND_S, line, module);
    watchdog_bound(WINDOW_BOUND_S * 1000, message);
}

void window_unbound() {
    watchdog_unbound();
}

void window_guard_arm() {
    guard_status.store(1);
    guard_armed.store(true);
    // Registered after the library's own clean-up, so that it runs before it: again for each library
    // started (the Allegro window after the SDL2 one declined), the first one run doing the work.
    std::atexit(window_guard_at_exit);
}

void window_guard_status(int status) {
    guard_status.store(status);
}

void window_guard_disarm() {
    guard_armed.store(false);
}

void window_say_where_to_play() {
    bool input = isatty(STDIN_FILENO) != 0, output = isatty(STDOUT_FILENO) != 0;
    if (input && output) return;
    const char *which = input ? "output is" : output ? "input is" : "input and output are";
    std::fprintf(stderr,
                 "Its %s not a terminal (a pipe or a file), so it cannot play in the terminal instead: run "
                 "the game in a terminal, its input and output left to it, or run durnak --terminal from "
                 "one.\n",
                 which);
}
