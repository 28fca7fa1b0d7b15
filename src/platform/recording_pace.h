// The pace of a replay that a player watches: the recorded times shown as they passed, faster or slower,
// paused or at once, by the keys of the back end that shows the replay.
#pragma once

#include <cstdint>

#include "platform/hw.h"

// The keys: SPACE or P pauses and goes on; + or the right arrow doubles the speed (past 16 times: the
// rest at once), - or the left arrow halves it (down to a quarter); ENTER or E goes to the end at once;
// ESC or Q stops the replay, through stop(0). The back end's aside says that it is a replay, its speed
// and its pause.
void pace_start(const HwBackend *shown_by, void (*stop)(int status));
// A wait of the game begins: its key is due when the recorded time has passed since.
void pace_wait_begins();
// Holds until ms of recorded time have passed since the wait began (a wait of more than 2 s is cut to
// 2 s: a watcher is not kept waiting while the player thought or was away).
void pace_until(uint32_t ms);
// Holds for ms of recorded time (a message's delay).
void pace_pause(uint32_t ms);
// Holds on the replay's last screen until any key, then returns; the aside says so meanwhile.
void pace_wait_for_key();
