// The one set-up of a game's recording: its head, its clock and its seeds, where it goes, and what is said
// when it stops short.
#include "app/game_recording.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "game/main.h"
#include "platform/data_dir.h"
#include "platform/recording.h"
#include "platform/recording_store.h"

namespace {

const char *said_by = "durnak";

// Said once the game has given back the terminal, so that it is neither drawn over nor lost.
void say_why_stopped() {
    const std::string &why = recording_stopped_reason();
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", said_by, why.c_str());
}

} // namespace

bool game_recording_begin(const GameRecordingSetup &setup) {
    RecordingOptions options;
    options.program = setup.program;
    options.header = recording_header(GAME_VERSION_LINE, data_dir_fingerprint());
    options.now_ms = setup.now_ms;
    options.seed_given = setup.seed_given;
    options.seed = setup.seed;
    bool made = true;
    if (setup.path) {
        options.fd = open(setup.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (options.fd < 0) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", setup.program, setup.path,
                         std::strerror(errno));
            made = false;
        }
    } else {
        options.open = recording_store_create;
        options.on_character = recording_store_name_character;
        options.say_stop_at_once = setup.say_stop_at_once;
        said_by = setup.program;
        static bool told_at_exit = false;
        if (!setup.say_stop_at_once && !told_at_exit) std::atexit(say_why_stopped);
        told_at_exit = told_at_exit || !setup.say_stop_at_once;
    }
    recording_begin(options);
    return made;
}

void game_recording_end() {
    int fd = recording_fd();
    recording_stop();
    if (fd >= 0) close(fd);
}

uint32_t game_recording_steady_ms() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
