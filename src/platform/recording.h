// Recording and replaying games: a layer over whichever back end starts. While recording, every event
// that decides the game is written as it happens (platform/recording_format.h); while replaying, the
// keys, time-outs, seed clock readings, slots and save outcomes come from a recording and the back end
// only shows the game. The waits of the cell screen and the save slots report their events here; the
// game takes the same path whether it is recorded, replayed or neither.
#pragma once

#include <cstdint>
#include <string>

#include "platform/recording_format.h"

struct RecordingOptions {
    const char *program = "durnak"; // names the program in the line said when the recording stops
    int fd = -1;                    // where the recording goes; -1: no recording, or made by open
    // Makes the recording once the game shows its title (its first wait), so that a start that fails
    // leaves no recording and prunes none: a descriptor open for writing, or -1 with *error saying why.
    // Used where fd is -1; null: no recording.
    int (*open)(std::string *error) = nullptr;
    std::string header;             // recording_header's lines
    uint32_t (*now_ms)() = nullptr; // the time the keys' waits are measured in
    bool seed_given = false;        // the seed clock gives seed, seed + 1, ... (durnak --seed)
    uint32_t seed = 0;
    // Told the character's name once the game has one (durnak names its recording after it).
    void (*on_character)(const char *name) = nullptr;
    // Why the recording stopped is said on standard error at once (the runner), or only when asked for
    // through recording_stopped_reason (a game on a screen says it after the game).
    bool say_stop_at_once = true;
};

// Takes effect at the next hw_init (io_init) and lasts until recording_stop.
void recording_begin(const RecordingOptions &options);
// Whether a write of the recording failed. The recording then ends at its last whole line, which
// replays to that point, and the game plays on.
bool recording_write_failed();
// Why the game's recording stopped short or could not be made ("" while it is whole): for the line said
// after the game and for the end of the game's summary. Kept until the next recording_begin.
const std::string &recording_stopped_reason();
// The descriptor of the recording under way, -1 when none is open (closed by its program).
int recording_fd();

struct ReplayOptions {
    const char *program = "durnak-headless";
    // At the recorded pace, with the back end's keys controlling the playback (durnak --replay); else
    // as fast as the game goes, the back end's keys left alone (the runner).
    bool paced = false;
    // Called before the replay ends the program with `status`: 0 where the player stopped it, 3 where
    // the recording ends while the game waits, 4 where the game went another way than the recording or
    // a checkpoint does not match; `why` is the line that says so ("" for 0), for the handler to show.
    // Without a handler the line goes to standard error.
    void (*on_stop)(int status, const std::string &why) = nullptr;
    // Called where the game ends after the recording's last event, with no end line to check it
    // against; without a handler that is said on standard error at exit.
    void (*on_end_unchecked)() = nullptr;
};

// Takes effect at the next hw_init (io_init) and lasts until recording_stop.
void replay_begin(Recording recording, const ReplayOptions &options);
bool replay_active();
// The recorded state of the slot the game reads at the load question, which must be this one.
RecordingSlot replay_slot(int digit, const uint8_t **record);
// The recorded outcome of the save into the slot, which must be this one: true when it was kept.
bool replay_save_kept(int digit);

// Back to neither recording nor replaying (tests that run several games in one process).
void recording_stop();

// The events, from the cell screen's waits and the slots.
void recording_wait_begins();
void recording_key_taken(int key);
void recording_timed_out();
void recording_slot_read(int digit, RecordingSlot slot, const void *record);
void recording_saved(int digit, bool kept, const void *record);
// The record has been made or loaded, with the character's name.
void recording_character(const char *name);
// The game has ended by itself; record is null when none was made.
void recording_game_ends(const void *record);
