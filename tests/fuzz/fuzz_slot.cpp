// libFuzzer target: the bytes are a save slot, loaded the way the game loads one; an accepted
// record is drawn (pixels and all) and played for a few keys on the headless back end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "game/main.h"
#include "io/hw.h"
#include "io/io.h"
#include "io/io_headless.h"

namespace {

enum { EXTRA_KEYS_MAX = 200 };

// Thrown when the keys are used up: it unwinds the game back to the target.
struct KeysEnded {};

// Title, the load question, slot 0.
const char *const LOAD_KEYS[] = {"SPACE", "Y", "0"};

// Once loaded: a step in place, the rating, a walk, every strike and spell, both surprise answers,
// both stairways, a castle refusal, a time-out, a junk key, and a quit taken back.
const char *const PLAY_KEYS[] = {"5", "E", "SPACE", "6", "4", "8", "2",   "9", "7", "3",       "1",
                                 "H", "B", "L",     "S", "1", "S", "2",   "S", "3", "TIMEOUT", "A",
                                 "R", "U", "D",     "N", "0", "X", "EXT", "Q", "N", "5"};

// Bytes behind the 932 of the record are not read by the load; here they choose further keys.
const char *const EXTRA_KEYS[] = {"0", "1", "2", "3", "4",     "5",     "6",         "7",       "8",
                                  "9", "H", "B", "L", "S",     "U",     "D",         "Y",       "N",
                                  "A", "R", "Q", "E", "SPACE", "ENTER", "BACKSPACE", "TIMEOUT", "EXT"};

static_assert(sizeof PLAY_KEYS / sizeof PLAY_KEYS[0] == 32 && sizeof EXTRA_KEYS / sizeof EXTRA_KEYS[0] == 27,
              "the keys the corpus was made for");

struct Run {
    const uint8_t *extra = nullptr;
    size_t extra_count = 0;
    size_t key_index = 0;
};

Run run;

// The headless keyboard's token source: the load keys, the play keys, then the extra ones.
const char *next_token() {
    size_t i = run.key_index++;
    size_t load = sizeof LOAD_KEYS / sizeof LOAD_KEYS[0];
    if (i < load) return LOAD_KEYS[i];
    // A refused slot brings the load question back: that is the end of this input.
    if (!game_live_record()) return nullptr;
    i -= load;
    size_t play = sizeof PLAY_KEYS / sizeof PLAY_KEYS[0];
    if (i < play) return PLAY_KEYS[i];
    i -= play;
    if (i < run.extra_count) return EXTRA_KEYS[run.extra[i] % (sizeof EXTRA_KEYS / sizeof EXTRA_KEYS[0])];
    return nullptr;
}

void keys_ended() {
    throw KeysEnded();
}

char work_dir[] = "/tmp/durnak-fuzz-XXXXXX";

// The whole directory: a slot the played keys saved goes with it.
void remove_work_dir() {
    if (chdir("/") != 0) return;
    std::string command = std::string("rm -rf '") + work_dir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "fuzz_slot: could not remove %s\n", work_dir);
}

bool write_slot(const uint8_t *data, size_t size) {
    std::FILE *file = std::fopen("DURNAK0.DAT", "wb");
    if (!file) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The slot lies in the current directory: a directory of the run's own.
    if (!mkdtemp(work_dir) || chdir(work_dir) != 0) {
        std::perror("fuzz_slot: work directory");
        std::abort();
    }
    std::atexit(remove_work_dir);
    const char *data_dir = std::getenv("DURNAK_DATA_DIR");
    if (!data_dir) {
        std::fprintf(stderr,
                     "fuzz_slot: set DURNAK_DATA_DIR to the directory of FONT.PCX and GRAPHICS.BIN\n");
        std::abort();
    }
    headless_set_data_dir(data_dir);
    headless_set_pixels(true);
    // The exit text of every game that ends would bury libFuzzer's report.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!write_slot(data, size)) std::abort();
    run = Run();
    if (size > RECORD_SIZE) {
        run.extra = data + RECORD_SIZE;
        run.extra_count = size - RECORD_SIZE < EXTRA_KEYS_MAX ? size - RECORD_SIZE : EXTRA_KEYS_MAX;
    }
    headless_load_script("", nullptr);
    headless_reset_clocks(1);
    headless_set_token_source(next_token);
    headless_on_script_end(keys_ended);
    io_reset_grids();
    hw_select(&HEADLESS_BACKEND); // an io_fatal exits the process, which libFuzzer reports as a failure
    try {
        game_main();
    } catch (const KeysEnded &) {
    }
    return 0;
}
