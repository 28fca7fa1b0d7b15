// Test support: the headless back end in-process, with a key script and the build's data files.
#include "tests/headless_support.h"

#include <cstdio>
#include <cstdlib>

#include "io/io.h"
#include "platform/data_dir.h"
#include "platform/backend_headless.h"

void headless_prepare(const char *script, uint32_t seed_clock_start) {
    std::string error;
    if (!headless_load_script(script, &error)) {
        std::fprintf(stderr, "test script refused: %s\n", error.c_str());
        std::abort();
    }
    headless_reset_clocks(seed_clock_start);
    data_dir_use(DURNAK_DATA_DIR);
    hw_select(&HEADLESS_BACKEND);
    io_reset_grids();
}

void headless_start(const char *script, uint32_t seed_clock_start) {
    headless_prepare(script, seed_clock_start);
    io_init();
}

bool headless_was_shown(const std::string &text) {
    return headless_message_count(text) > 0;
}
