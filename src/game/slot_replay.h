// The save slots of a replay: what the game reads at the load question and how its saves end come from
// the recording; no slot file is read or written.
#pragma once

#include <cstdint>

#include "game/slot_file.h"

extern const SlotFileOps SLOT_FILE_REPLAY;

// The load check, on a record's bytes as a recording holds them.
bool slot_replay_accepts(const uint8_t *record);
