// The watchdog: a thread that sleeps on a pipe until a stop is asked for or a bound is set, then until
// the time it gives runs out.
#include "platform/watchdog.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/hw.h"
#include "platform/wake_pipe.h"

namespace {

enum { STOP_GRACE_MS = 500 };

WakePipe wake_pipe;
// The end of the bounded call under way (on the monotonic clock, in ms), 0 when there is none.
std::atomic<int64_t> bound_end{0};
std::atomic<const char *> bound_message{nullptr};
// Between watchdog_start and watchdog_stop. A back end that has taken over after a stop (the terminal)
// blocks the stop signals itself between its waits: those are its own to take, and a stop it has
// noted is its own to carry out, restoring the terminal.
std::atomic<bool> watching{false};

int64_t watchdog_now_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Safe in a signal handler.
void watchdog_wake() {
    wake_pipe_wake(&wake_pipe);
}

[[noreturn]] void watchdog_end(int status, const char *message) {
    if (message && write(STDERR_FILENO, message, std::strlen(message)) < 0) {
    }
    _exit(status);
}

void *watchdog_run(void *) {
    // While the game's thread blocks the stop signals, starting a graphics library that may never
    // answer (an X server that does not reply to its first request), a stop waits here to be read: it
    // is asked for as the game's handler would have asked, whatever handlers the library has put in.
    sigset_t stops;
    sigemptyset(&stops);
    hw_add_stop_signals(&stops);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    int pending = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
    int64_t stop_end = 0;
    for (;;) {
        int64_t now = watchdog_now_ms();
        int stop = watching.load() ? hw_stop_signal() : 0;
        if (stop != 0 && stop_end == 0) stop_end = now + STOP_GRACE_MS;
        if (stop_end != 0 && now >= stop_end) watchdog_end(128 + stop, nullptr);
        int64_t bound = bound_end.load();
        if (bound != 0 && now >= bound) watchdog_end(1, bound_message.load());
        int64_t next = stop_end;
        if (bound != 0 && (next == 0 || bound < next)) next = bound;
        wake_pipe_sleep_or(&wake_pipe, watching.load() ? pending : -1,
                           next == 0 ? -1 : static_cast<int>(next - now));
        struct signalfd_siginfo info;
        if (watching.load() && pending >= 0 && read(pending, &info, sizeof info) == sizeof info)
            hw_request_stop(static_cast<int>(info.ssi_signo));
    }
    return nullptr;
}

} // namespace

bool watchdog_start() {
    static bool running = false;
    if (!running) {
        if (!wake_pipe_open(&wake_pipe)) return false;
        pthread_t thread;
        if (pthread_create(&thread, nullptr, watchdog_run, nullptr) != 0) return false;
        pthread_detach(thread);
        running = true;
    }
    // Also after watchdog_stop: the back end that takes over is watched as the one that declined was,
    // and a stop asked for meanwhile is seen.
    watching.store(true);
    hw_on_stop_asked(watchdog_wake);
    watchdog_wake();
    return true;
}

void watchdog_stop() {
    watching.store(false);
    hw_on_stop_asked(nullptr);
    watchdog_unbound();
}

void watchdog_bound(int bound_ms, const char *message) {
    bound_message.store(message);
    bound_end.store(watchdog_now_ms() + bound_ms);
    watchdog_wake();
}

void watchdog_unbound() {
    bound_end.store(0);
    watchdog_wake();
}
