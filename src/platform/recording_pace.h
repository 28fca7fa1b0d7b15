// The pace of a replay that a player watches: the recorded times shown as they passed, faster or slower,
// paused or at once, by the keys of the back end that shows the replay.
#pragma once

#include <cstdint>

#include "platform/hw.h"

// The keys: SPACE or P pauses and goes on; + or the right arrow doubles the speed (past 16 times: the
// rest at once), - or the left arrow halves it (down to a quarter); ENTER or E goes to the end at once;
// ESC or Q stops the replay, through stop(0).
void pace_start(const HwBackend *shown_by, void (*stop)(int status));
// A wait of the game begins: its key is due when the recorded time has passed since.
void pace_wait_begins();
// Holds until ms of recorded time have passed since the wait began (a wait of more than 20 s is cut to
// 20 s: a player who left the game standing is not waited for).
void pace_until(uint32_t ms);
// Holds for ms of recorded time (a message's delay).
void pace_pause(uint32_t ms);
// Holds until any key, then returns.
void pace_wait_for_key();
