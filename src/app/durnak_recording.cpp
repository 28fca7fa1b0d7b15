// The recording of durnak's games and their watching, over whichever back end plays them.
#include "app/durnak_recording.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/main.h"
#include "game/slot_replay.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/hw.h"
#include "platform/recording.h"
#include "platform/recording_pace.h"
#include "platform/recording_store.h"

namespace {

uint32_t steady_ms() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Said once the game has given the terminal back, so that it is neither drawn over nor lost.
std::string recording_trouble;

void say_recording_trouble() {
    if (!recording_trouble.empty()) std::fprintf(stderr, "durnak: %s\n", recording_trouble.c_str());
}

void note_recording_trouble(const std::string &why) {
    if (recording_trouble.empty()) recording_trouble = why;
}

void replay_stopped(int status, const std::string &why) {
    if (status == EXIT_STATUS_INPUT_ENDED) pace_wait_for_key();
    hw_term();
    if (status == EXIT_STATUS_INPUT_ENDED)
        std::fprintf(stderr, "durnak: the recording ends here, its game waiting for a key\n");
    if (status == EXIT_STATUS_REPLAY_DIVERGED) std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(status == EXIT_STATUS_REPLAY_DIVERGED ? EXIT_STATUS_REPLAY_DIVERGED : 0);
}

} // namespace

void durnak_record_game(bool seed_given, uint32_t seed) {
    RecordingOptions options;
    options.program = "durnak";
    std::string error;
    options.fd = recording_store_create(&error);
    if (options.fd < 0) note_recording_trouble("this game could not be recorded (" + error + ")");
    options.header = recording_header(GAME_VERSION_LINE, data_dir_fingerprint());
    options.now_ms = steady_ms;
    options.seed_given = seed_given;
    options.seed = seed;
    options.on_character = recording_store_name_character;
    options.on_write_failure = note_recording_trouble;
    recording_begin(options);
    std::atexit(say_recording_trouble);
}

void durnak_watch_recording(const char *path) {
    ReplayOptions options;
    options.program = "durnak";
    options.paced = true;
    options.on_stop = replay_stopped;
    if (!slot_replay_begin(path, options)) std::exit(EXIT_STATUS_REFUSED);
}
