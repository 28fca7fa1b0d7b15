// The replay's pace, in quarters of the recorded speed.
#include "platform/recording_pace.h"

#include <string>

namespace {

const HwBackend *shown = nullptr;
void (*stop_replay)(int) = nullptr;

const int SPEEDS[] = {1, 2, 4, 8, 16, 32, 64}; // in quarters: a quarter of the pace to 16 times it
const int SPEED_COUNT = sizeof SPEEDS / sizeof SPEEDS[0], SPEED_NORMAL = 2;
// A watcher is not kept waiting while the player thought or was away: a longer wait is cut to this.
const uint32_t LONGEST_WAIT_MS = 2000;
const uint64_t STEP_MS = 50;

int speed = SPEED_NORMAL;
bool at_once = false;
bool paused = false;
uint64_t wait_progress = 0; // recorded time since the wait began, in quarter milliseconds
uint32_t last_reading = 0;

uint32_t now() {
    return static_cast<uint32_t>(shown->clock());
}

// Beside the game's picture, never in it: that this is a replay, at what speed, and whether it is paused.
void show_state() {
    if (!shown->aside) return;
    static const char *const NAMES[] = {"1/4", "1/2", "1", "2", "4", "8", "16"};
    std::string text = "Replay, ";
    text += at_once ? std::string("to the end at once") : std::string("speed x") + NAMES[speed];
    text += paused ? ": paused (Space goes on)"
                   : " (Space pauses, + and - the speed, Enter to the end, Esc stops)";
    shown->aside(text.c_str());
}

void on_key(int key) {
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key == ' ' || key == 'P') paused = !paused;
    if (key == '+' || key == '=' || key == HW_KEY_RIGHT) {
        if (speed + 1 < SPEED_COUNT)
            speed++;
        else
            at_once = true;
    }
    if (key == '-' || key == HW_KEY_LEFT) {
        if (at_once)
            at_once = false;
        else if (speed > 0)
            speed--;
    }
    if (key == HW_KEY_ENTER || key == 'E') {
        at_once = true;
        paused = false;
    }
    if (key == HW_KEY_ESCAPE || key == 'Q') {
        if (shown->aside) shown->aside("");
        stop_replay(0);
    }
    show_state();
}

// Takes the keys waiting and lets the time since the last reading count at the current speed.
void advance(uint64_t *progress) {
    for (int key; (key = shown->poll_key()) != 0;)
        on_key(key);
    uint32_t reading = now();
    if (!paused) *progress += static_cast<uint64_t>(reading - last_reading) * SPEEDS[speed];
    last_reading = reading;
}

// Holds until progress reaches target (quarter milliseconds), or at once.
void hold(uint64_t *progress, uint64_t target) {
    last_reading = now();
    for (;;) {
        advance(progress);
        if (at_once && !paused) return;
        if (*progress >= target && !paused) return;
        uint64_t left = paused ? STEP_MS : (target - *progress) / SPEEDS[speed] + 1;
        if (shown->wait) shown->wait(static_cast<int32_t>(left < STEP_MS ? left : STEP_MS), true);
    }
}

} // namespace

void pace_start(const HwBackend *shown_by, void (*stop)(int status)) {
    shown = shown_by;
    stop_replay = stop;
    speed = SPEED_NORMAL;
    at_once = paused = false;
    show_state();
}

void pace_wait_begins() {
    wait_progress = 0;
}

void pace_until(uint32_t ms) {
    uint32_t due = ms < LONGEST_WAIT_MS ? ms : LONGEST_WAIT_MS;
    hold(&wait_progress, static_cast<uint64_t>(due) * 4);
}

void pace_pause(uint32_t ms) {
    uint64_t progress = 0;
    hold(&progress, static_cast<uint64_t>(ms) * 4);
}

void pace_wait_for_key() {
    if (shown->aside) shown->aside("Replay, at its end: any key goes on");
    for (;;) {
        if (shown->poll_key() != 0) break;
        if (shown->wait) shown->wait(-1, true);
    }
    if (shown->aside) shown->aside("");
}
