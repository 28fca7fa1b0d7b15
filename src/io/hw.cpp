// Dispatch of the hw_ operations to the back end chosen at start-up.
#include "io/hw.h"

#include <cstdio>
#include <cstdlib>

static const HwBackend *hw_backend = nullptr;

void hw_select(const HwBackend *backend) {
    hw_backend = backend;
}
const HwBackend *hw_selected() {
    return hw_backend;
}

static const HwBackend *hw_fallback = nullptr;

void hw_set_fallback(const HwBackend *backend) {
    hw_fallback = backend;
}

bool hw_fall_back() {
    if (!hw_fallback) return false;
    // Used once: a fallback that cannot start either reports its own failure.
    hw_backend = hw_fallback;
    hw_fallback = nullptr;
    hw_backend->init();
    return true;
}

void hw_report_and_exit(int line, const char *module) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error at %d of %s.\n\n", line, module);
    std::fflush(stderr);
    std::exit(1);
}

void hw_init() {
    if (!hw_backend) hw_report_and_exit(__LINE__, "io_alleg");
    hw_backend->init();
}

void hw_term() {
    if (hw_backend) hw_backend->term();
}

int hw_poll_key() {
    return hw_backend->poll_key();
}
int32_t hw_clock() {
    return hw_backend->clock();
}
void hw_draw_cell(int x, int y, int colour, int glyph) {
    hw_backend->draw_cell(x, y, colour, glyph);
}

void hw_fatal(int line, const char *module) {
    // Works before a back end is chosen too: the error line and the status are the same.
    if (hw_backend && hw_backend->fatal) hw_backend->fatal(line, module);
    hw_report_and_exit(line, module);
}

uint32_t hw_seed_clock() {
    return hw_backend->seed_clock();
}

void hw_idle() {
    if (hw_backend->idle) hw_backend->idle();
}
