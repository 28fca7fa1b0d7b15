// The wake-up pipe of the window's waits and of the watchdog.
#include "platform/wake_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

bool wake_pipe_open(WakePipe *pipe) {
    if (pipe->read_end >= 0) return true;
    int ends[2];
    if (::pipe(ends) != 0) return false;
    // O_NONBLOCK serves both ends: a wake-up on a full pipe returns at once, and the drain in
    // wake_pipe_sleep_or stops on an empty pipe instead of waiting for another byte.
    for (int end : ends)
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    pipe->read_end = ends[0];
    pipe->write_end = ends[1];
    return true;
}

void wake_pipe_wake(const WakePipe *pipe) {
    char byte = 1;
    if (write(pipe->write_end, &byte, 1) < 0) {
        // Full: a wake-up is pending already.
    }
}

void wake_pipe_sleep(const WakePipe *pipe, int timeout_ms) {
    wake_pipe_sleep_or(pipe, -1, timeout_ms);
}

void wake_pipe_sleep_or(const WakePipe *pipe, int also, int timeout_ms) {
    struct pollfd wake[2] = {{pipe->read_end, POLLIN, 0}, {also, POLLIN, 0}};
    poll(wake, also >= 0 ? 2 : 1, timeout_ms);
    char bytes[64];
    // Several wake-ups collapse into one here; bytes left behind would make the next poll return
    // at once.
    while (read(pipe->read_end, bytes, sizeof bytes) > 0) {
    }
}
