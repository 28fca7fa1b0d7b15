// durnak's recordings: every game recorded into the recordings directory, and a recording watched.
#pragma once

#include <cstdint>
#include <string>

// Records the game about to be played (platform/recording_store.h says where); with seed_given the
// seed clock gives seed, seed + 1, ... The recording is made once the game shows its title. One that
// cannot be kept, or that stops short, does not stop the game: why is said once on standard error when
// the game has ended (recording_stopped_reason gives it before).
// Called again for a further game in the same run, it records that game afresh (seed_given: from seed
// again, the same world).
void durnak_record_game(bool seed_given, uint32_t seed);

// What the end of this game's summary says of its recording: "" when it is whole, else that it stopped
// early and why.
std::string durnak_recording_note();

// Makes the game about to be played the replay of the recording at path, at its pace, with nothing
// saved or recorded; a recording that cannot be replayed ends the program with status 2 and a line why.
// At the recording's end, whether its game ended or waits there, the last picture stays until a key;
// the program then ends with status 0, or 4 where the replay went another way than the recorded game.
void durnak_watch_recording(const char *path);
