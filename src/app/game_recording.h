// The recording of a game, set up alike by every program that records one: durnak and the page into
// the recordings' directory (platform/recording_store.h), the runner's --recording-out, the soak and the
// tests into a file of their own.
#pragma once

#include <cstdint>

struct GameRecordingSetup {
    const char *program = "durnak"; // names the program in what is said about the recording
    // A file of its own, made at once; null: a new recording in the recordings' directory, made once the
    // game shows its title and named after its character, and what stopped it said after the game.
    const char *path = nullptr;
    uint32_t (*now_ms)() = nullptr; // the clock the waits are measured by (game_recording_steady_ms)
    bool seed_given = false;        // the seed clock gives seed, seed + 1, ... (--seed, --clock)
    uint32_t seed = 0;
    // Where the recordings' directory holds it: what stopped it said at once rather than after the game
    // (the page, which never ends its program).
    bool say_stop_at_once = false;
};

// Records the game about to be played. False, with "PROGRAM: cannot write PATH: REASON" on standard
// error, when the file of its own cannot be made; the game is then played unrecorded.
bool game_recording_begin(const GameRecordingSetup &setup);
// The game's recording closed, for another game in the same process.
void game_recording_end();

// Milliseconds of a steady clock: the waits of a game played by a person.
uint32_t game_recording_steady_ms();
