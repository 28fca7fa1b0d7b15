// The save slots of a replay: what the game reads at the load question and how its saves end come from
// the recording; no slot file is read or written.
#pragma once

#include <cstdint>

#include "game/slot_file.h"
#include "platform/recording.h"

extern const SlotFileOps SLOT_FILE_REPLAY;

// The load check, on a record's bytes as a recording holds them.
bool slot_replay_accepts(const uint8_t *record);

// Makes the next game the replay of the recording at path, its slots answered from it, and returns true.
// A recording that cannot be replayed is refused with a line why on standard error (options.program
// names the program) and false; one made with other data files is said to show other pictures, and plays.
bool slot_replay_begin(const char *path, const ReplayOptions &options);
