// The recording of durnak's games and their watching, over whichever back end plays them.
#include "app/durnak_recording.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/game_recording.h"
#include "game/slot_replay.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/hw.h"
#include "platform/recording.h"
#include "platform/recording_pace.h"

namespace {

// Handed to the replay as its on_stop callback; it ends the process through std::exit, so control
// never goes back to the replay that called it.
void replay_stopped(int status, const std::string &why) {
    // The wait comes before hw_term, while the last picture is still on the screen; the lines for
    // standard error come after it, so that they are not drawn over.
    if (status == EXIT_STATUS_INPUT_ENDED) pace_wait_for_key();
    hw_term();
    if (status == EXIT_STATUS_INPUT_ENDED)
        std::fprintf(stderr, "durnak: the recording ends here, its game waiting for a key\n");
    if (status == EXIT_STATUS_REPLAY_DIVERGED) std::fprintf(stderr, "%s\n", why.c_str());
    // Only a divergence keeps its own status; a recording that ends in mid-game counts as watched
    // to its end and gives 0.
    std::exit(status == EXIT_STATUS_REPLAY_DIVERGED ? EXIT_STATUS_REPLAY_DIVERGED : 0);
}

} // namespace

void durnak_record_game(bool seed_given, uint32_t seed) {
    // The game before this one has ended with its end line: its recording is whole.
    game_recording_end();
    // With path left null the recording goes to the recordings' directory, and
    // game_recording_begin then has no failure to return, so its result is not read.
    GameRecordingSetup setup;
    setup.program = "durnak";
    setup.now_ms = game_recording_steady_ms;
    setup.seed_given = seed_given;
    setup.seed = seed;
    game_recording_begin(setup);
}

std::string durnak_recording_note() {
    std::string note = recording_stopped_reason();
    if (note.empty()) return "";
    // The cast keeps a byte above 127 from reaching toupper as a negative number; "disk full"
    // would become "Disk full.".
    note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    return note + ".";
}

void durnak_watch_recording(const char *path) {
    ReplayOptions options;
    options.program = "durnak";
    options.paced = true;
    options.on_stop = replay_stopped;
    if (!slot_replay_begin(path, options)) std::exit(EXIT_STATUS_REFUSED);
}
