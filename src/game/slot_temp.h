// The temporary file of a save: a name of its own for each running game, and the clearing of those
// left behind by games that are gone.
#pragma once

#include <cstddef>

enum { SLOT_TEMP_NAME_SIZE = 40 };

// The slot's name, the process id and ".tmp": "DURNAK3.DAT.4711.tmp".
void slot_temp_name(const char *slot, char *out, size_t size);

// Removes, from the current directory, the slot's temporary files whose process no longer runs;
// those of running games are theirs and stay.
void slot_temp_remove_stale(const char *slot);
