// libFuzzer target: the bytes are a save slot, loaded the way the game loads one; an accepted
// record is drawn (pixels and all) and played for a few keys on the headless back end.
#include <cctype>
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

enum { TOKEN_EXT = -1, TOKEN_TIMEOUT = -2, TIMEOUT_JUMP_MS = 10000, EXTRA_KEYS_MAX = 200 };

// Thrown by the key source when the keys are used up: it unwinds the game back to the target.
struct KeysEnded {};

// Title, the load question, slot 0.
const int LOAD_KEYS[] = {' ', 'Y', '0'};

// Once loaded: a step in place, the rating, a walk, every strike and spell, both surprise answers,
// both stairways, a castle refusal, a time-out, a junk key, and a quit taken back.
const int PLAY_KEYS[] = {'5', 'E', ' ', '6', '4',       '8', '2', '9', '7',           '3', '1', 'H',
                         'B', 'L', 'S', '1', 'S',       '2', 'S', '3', TOKEN_TIMEOUT, 'A', 'R', 'U',
                         'D', 'N', '0', 'X', TOKEN_EXT, 'Q', 'N', '5'};

// Bytes behind the 932 of the record are not read by the load; here they choose further keys.
const int EXTRA_KEYS[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'H', 'B',           'L',      'S',
                          'U', 'D', 'Y', 'N', 'A', 'R', 'Q', 'E', ' ', 13,  8,   TOKEN_TIMEOUT, TOKEN_EXT};

struct Run {
    const uint8_t *extra = nullptr;
    size_t extra_count = 0;
    size_t key_index = 0;
    bool token_ready = false;
    uint32_t clock_offset = 0;
};

Run run;

int next_token() {
    size_t i = run.key_index++;
    size_t load = sizeof LOAD_KEYS / sizeof LOAD_KEYS[0];
    if (i < load) return LOAD_KEYS[i];
    // A refused slot brings the load question back: that is the end of this input.
    if (!game_live_record()) throw KeysEnded();
    i -= load;
    size_t play = sizeof PLAY_KEYS / sizeof PLAY_KEYS[0];
    if (i < play) return PLAY_KEYS[i];
    i -= play;
    if (i < run.extra_count) return EXTRA_KEYS[run.extra[i] % (sizeof EXTRA_KEYS / sizeof EXTRA_KEYS[0])];
    throw KeysEnded();
}

// The headless runner's delivery rule: no key at the first poll after each key handed over.
int fuzz_poll_key() {
    if (!run.token_ready) {
        run.token_ready = true;
        return 0;
    }
    run.token_ready = false;
    int token = next_token();
    if (token == TOKEN_TIMEOUT) {
        run.clock_offset += TIMEOUT_JUMP_MS;
        return 0;
    }
    if (token == TOKEN_EXT) return 0;
    return std::toupper(token);
}

int32_t fuzz_clock() {
    return static_cast<int32_t>(static_cast<uint32_t>(HEADLESS_BACKEND.clock()) + run.clock_offset);
}

void fuzz_init() {
    HEADLESS_BACKEND.init();
}
void fuzz_term() {
    HEADLESS_BACKEND.term();
}
void fuzz_draw_cell(int x, int y, int colour, int glyph) {
    HEADLESS_BACKEND.draw_cell(x, y, colour, glyph);
}
uint32_t fuzz_seed_clock() {
    return HEADLESS_BACKEND.seed_clock();
}

// An io_fatal exits the process, which libFuzzer reports as a failure of the input.
const HwBackend FUZZ_BACKEND = {
    "fuzz",         fuzz_init,          fuzz_term,       fuzz_poll_key, fuzz_clock,
    fuzz_draw_cell, hw_report_and_exit, fuzz_seed_clock, nullptr,
};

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
    io_reset_grids();
    hw_select(&FUZZ_BACKEND);
    try {
        game_main();
    } catch (const KeysEnded &) {
    }
    return 0;
}
