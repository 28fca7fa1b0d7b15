// The page's recording and replay set-up, over the web back end.
#include "app/web_recording.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>
#include <string>

#include "app/game_recording.h"
#include "game/slot_replay.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/number_arg.h"
#include "platform/recording.h"
#include "platform/recording_format.h"
#include "platform/recording_pace.h"

extern "C" {
void web_wait(int32_t ms, int wake_on_key);
void web_game_over(int status);
}

// Where web/recordings.js looks for the recordings to keep.
static const char WEB_STATE_DIR[] = "/state";

// The page cannot leave the program while the game is suspended in it: it shows the end and waits.
[[noreturn]] static void web_replay_stopped(int status, const std::string &why) {
    if (status == EXIT_STATUS_INPUT_ENDED) pace_wait_for_key();
    if (status == EXIT_STATUS_REPLAY_DIVERGED)
        std::fprintf(stderr, "%s\n", why.c_str());
    else
        std::printf("The replay ends here.\n");
    std::fflush(stdout);
    std::fflush(stderr);
    web_game_over(status == EXIT_STATUS_REPLAY_DIVERGED ? EXIT_STATUS_REPLAY_DIVERGED : 0);
    for (;;)
        web_wait(-1, 0);
}

// For the page, before it keeps a file to watch: "" when the replay would take it, else why not. A file
// that is no recording is refused where it was offered, without a page loaded to refuse it.
extern "C" EMSCRIPTEN_KEEPALIVE const char *web_recording_check(const uint8_t *bytes, int size) {
    static std::string why;
    why.clear();
    if (!bytes || size < 0) return "it cannot be read";
    Recording recording;
    std::string text(reinterpret_cast<const char *>(bytes), static_cast<size_t>(size));
    if (!recording_parse(text, slot_replay_accepts, &recording, &why) && why.empty())
        why = "it cannot be read";
    return why.c_str();
}

bool web_recording_begin(int argc, char **argv) {
    bool seed_given = false;
    uint32_t seed = 0;
    const char *replay_path = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0 && number_arg_u32(argv[i + 1], &seed)) {
            seed_given = true;
        } else if (std::strcmp(argv[i], "--replay") == 0) {
            replay_path = argv[i + 1];
        } else {
            std::fprintf(stderr, "The page gave the game an argument it does not know: %s %s\n", argv[i],
                         argv[i + 1]);
            return false;
        }
    }
    if (replay_path) {
        ReplayOptions options;
        options.program = "durnak";
        options.paced = true;
        options.on_stop = web_replay_stopped;
        return slot_replay_begin(replay_path, options);
    }
    setenv("XDG_STATE_HOME", WEB_STATE_DIR, 1);
    GameRecordingSetup setup;
    setup.program = "durnak";
    setup.now_ms = game_recording_steady_ms;
    setup.seed_given = seed_given;
    setup.seed = seed;
    setup.say_stop_at_once = true;
    game_recording_begin(setup);
    return true;
}
