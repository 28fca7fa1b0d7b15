// libFuzzer target: the bytes are a recording, read as durnak-headless --replay reads one. A recording it
// accepts must write back to the very same bytes (each event has one spelling), and is then replayed on
// the headless back end to its end or to the point where it stops (recording ended, another way): the
// game must neither crash nor break a contract, whatever the keys, clock readings, slots and outcomes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/main.h"
#include "game/slot_file.h"
#include "game/slot_replay.h"
#include "io/io.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#include "platform/backend_headless.h"
#include "platform/recording.h"

namespace {

// Thrown where the replay stops: it unwinds the game back to the target.
struct ReplayStopped {};

void replay_stopped(int, const std::string &) {
    throw ReplayStopped();
}

std::string written_back(const Recording &recording) {
    std::string text = recording_header(recording.build, recording.data_fingerprint);
    for (const RecordingEvent &event : recording.events)
        text += recording_line(event, recording.slot_bytes.data() + event.bytes_at);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *data_dir = std::getenv("DURNAK_DATA_DIR");
    if (!data_dir) {
        std::fprintf(stderr,
                     "fuzz_recording: set DURNAK_DATA_DIR to the directory of FONT.PCX and GRAPHICS.BIN\n");
        std::abort();
    }
    data_dir_use(data_dir);
    // The exit texts and the replays' stop lines would bury libFuzzer's report.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    Recording recording;
    std::string error;
    if (!recording_parse(text, slot_replay_accepts, &recording, &error)) return 0;
    // Every line has one spelling, but for the carriage return a reader lets pass before its newline.
    std::string spelled;
    for (size_t i = 0; i < text.size(); i++)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) spelled += text[i];
    if (written_back(recording) != spelled) {
        std::fprintf(stderr, "fuzz_recording: an accepted recording does not write back to its bytes\n");
        std::abort();
    }
    ReplayOptions options;
    options.program = "fuzz_recording";
    options.on_stop = replay_stopped;
    replay_begin(std::move(recording), options);
    slot_file_set_ops(&SLOT_FILE_REPLAY);
    io_reset_grids();
    hw_select(&HEADLESS_BACKEND); // an io_fatal exits the process, which libFuzzer reports as a failure
    try {
        game_main();
    } catch (const ReplayStopped &) {
    }
    recording_stop();
    slot_file_set_ops(nullptr);
    return 0;
}
