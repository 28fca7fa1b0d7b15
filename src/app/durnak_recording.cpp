// The recording of durnak's games and their watching, over whichever back end plays them.
#include "app/durnak_recording.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game/main.h"
#include "game/slot_replay.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#include "platform/recording.h"
#include "platform/recording_pace.h"
#include "platform/recording_store.h"

namespace {

uint32_t steady_ms() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Said once the program has given the terminal back, so that it is neither drawn over nor lost: each
// game's first trouble, in the order of the games.
std::string recording_trouble;
// This game's, for its summary.
std::string game_trouble;
int recording_fd = -1;

void say_recording_trouble() {
    if (!recording_trouble.empty()) std::fputs(recording_trouble.c_str(), stderr);
}

void note_recording_trouble(const std::string &why) {
    if (!game_trouble.empty()) return;
    game_trouble = why;
    recording_trouble += "durnak: " + why + "\n";
}

void replay_stopped(int status, const std::string &why) {
    if (status == 3) pace_wait_for_key();
    hw_term();
    if (status == 3) std::fprintf(stderr, "durnak: the recording ends here, its game waiting for a key\n");
    if (status == 4) std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(status == 4 ? 4 : 0);
}

} // namespace

void durnak_record_game(bool seed_given, uint32_t seed) {
    static bool trouble_said_at_exit = false;
    if (!trouble_said_at_exit) std::atexit(say_recording_trouble);
    trouble_said_at_exit = true;
    // The game before this one has ended with its end line: its recording is whole.
    if (recording_fd >= 0) close(recording_fd);
    game_trouble.clear();
    RecordingOptions options;
    options.program = "durnak";
    std::string error;
    options.fd = recording_fd = recording_store_create(&error);
    if (options.fd < 0) note_recording_trouble("this game could not be recorded (" + error + ")");
    options.header = recording_header(GAME_VERSION_LINE, data_dir_fingerprint());
    options.now_ms = steady_ms;
    options.seed_given = seed_given;
    options.seed = seed;
    options.on_character = recording_store_name_character;
    options.on_write_failure = note_recording_trouble;
    recording_begin(options);
}

std::string durnak_recording_note() {
    if (game_trouble.empty()) return "";
    // Said after the game: that it plays on no longer matters.
    std::string note = game_trouble.substr(0, game_trouble.find("; the game plays on"));
    static const char CUT[] = "the recording cannot be written: ";
    if (note.compare(0, sizeof CUT - 1, CUT) == 0)
        return "This game's recording stopped early: " + note.substr(sizeof CUT - 1) + ".";
    note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    return note + ".";
}

void durnak_watch_recording(const char *path) {
    ReplayOptions options;
    options.program = "durnak";
    options.paced = true;
    options.on_stop = replay_stopped;
    if (!slot_replay_begin(path, options)) std::exit(2);
}
