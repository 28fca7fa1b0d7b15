// A pipe that wakes a thread sleeping on it: a byte written by whoever has news (a signal handler or
// another thread), every byte taken back by the sleeper when it wakes.
#pragma once

struct WakePipe {
    int read_end = -1, write_end = -1;
};

// Opens the pipe, both ends without blocking; true when it is open (now or already).
bool wake_pipe_open(WakePipe *pipe);
// Wakes the sleeper; safe in a signal handler. A full pipe has a wake-up pending already.
void wake_pipe_wake(const WakePipe *pipe);
// Sleeps until woken or timeout_ms have passed (-1: no limit), then takes back what was written.
void wake_pipe_sleep(const WakePipe *pipe, int timeout_ms);
// The same, woken also when the descriptor `also` (ignored when negative) has something to read.
void wake_pipe_sleep_or(const WakePipe *pipe, int also, int timeout_ms);
