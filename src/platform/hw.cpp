// Dispatch of the hw_ operations to the back end chosen at start-up.
#include "platform/hw.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const HwBackend *hw_backend = nullptr;
// The table the hw_ operations go to: a copy of the selected back end's, and once it has started of its
// own or of the layer's. A copy, so that each call finds its operation with one load: a message's delay
// reads the clock by the hundred.
static HwBackend hw_active;
static bool hw_chosen = false;
static void (*hw_layer)(HwBackend *table) = nullptr;

void hw_select(const HwBackend *backend) {
    hw_backend = backend;
    hw_chosen = backend != nullptr;
    hw_active = backend ? *backend : HwBackend{};
}

void hw_set_layer(void (*layer)(HwBackend *table)) {
    hw_layer = layer;
}
const HwBackend *hw_selected() {
    return hw_backend;
}

enum { HW_FALLBACKS_MAX = 4 };
static const HwBackend *hw_fallbacks[HW_FALLBACKS_MAX];
static int hw_fallback_count = 0;

void hw_add_fallback(const HwBackend *backend) {
    if (hw_fallback_count < HW_FALLBACKS_MAX) hw_fallbacks[hw_fallback_count++] = backend;
}

void hw_clear_fallbacks() {
    hw_fallback_count = 0;
}

uint32_t hw_wall_clock_seed() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

// Written in a signal handler, read by the game's thread and the watchdog's: a lock-free atomic is safe
// in both.
static std::atomic<int> hw_stop_signal_number{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop signal is noted inside a signal handler");

static const int HW_STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

static void (*volatile hw_stop_listener)() = nullptr;

static void hw_on_stop_signal(int number) {
    hw_stop_signal_number = number;
    if (hw_stop_listener) hw_stop_listener();
}

void hw_catch_stop_signals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = hw_on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int number : HW_STOP_SIGNALS) {
        // A game started to outlive its terminal (nohup) keeps ignoring the hang-up; the terminal back
        // end still ends it once the terminal itself is gone.
        struct sigaction before;
        if (number == SIGHUP && (sigaction(SIGHUP, nullptr, &before) != 0 || before.sa_handler == SIG_IGN))
            continue;
        sigaction(number, &action, nullptr);
    }
}

void hw_add_stop_signals(sigset_t *set) {
    for (int number : HW_STOP_SIGNALS)
        sigaddset(set, number);
}

void hw_request_stop(int signal_number) {
    hw_stop_signal_number = signal_number;
    if (hw_stop_listener) hw_stop_listener();
}

void hw_on_stop_asked(void (*listener)()) {
    hw_stop_listener = listener;
}

int hw_stop_signal() {
    return hw_stop_signal_number;
}

void hw_report_and_exit(int line, const char *module) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error at %d of %s.\n\n", line, module);
    std::fflush(stderr);
    std::exit(1);
}

static void (*hw_picture_lost_listener)() = nullptr;

void hw_on_picture_lost(void (*listener)()) {
    hw_picture_lost_listener = listener;
}

void hw_picture_lost() {
    if (hw_picture_lost_listener) hw_picture_lost_listener();
}

void hw_init() {
    if (!hw_backend) hw_report_and_exit(__LINE__, "io_alleg");
    // Each used once: the last to try may not decline, and reports its own failure.
    int next = 0;
    while (!hw_backend->init(next < hw_fallback_count)) {
        if (next >= hw_fallback_count) hw_report_and_exit(__LINE__, "hw");
        hw_backend = hw_fallbacks[next++];
    }
    hw_fallback_count = 0;
    hw_relayer();
}

void hw_relayer() {
    if (!hw_backend) return;
    hw_active = *hw_backend;
    if (hw_layer) hw_layer(&hw_active);
}

void hw_term() {
    if (hw_chosen) hw_active.term();
}

// The wait under way, as io last told it, for the key map; its keys are not kept.
static HwWait hw_wait_at_hand = {nullptr, false, 0, false};
static int (*hw_key_map)(int key, const HwWait &wait) = nullptr;

void hw_set_key_map(int (*map)(int key, const HwWait &wait)) {
    hw_key_map = map;
}

int hw_poll_key() {
    int key = hw_active.poll_key();
    return hw_key_map && key != 0 ? hw_key_map(key, hw_wait_at_hand) : key;
}
int32_t hw_clock() {
    return hw_active.clock();
}
void hw_draw_cell(int x, int y, int colour, int glyph) {
    hw_active.draw_cell(x, y, colour, glyph);
}
void hw_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    hw_active.draw_row(x, y, count, colours, glyphs);
}

void hw_fatal(int line, const char *module) {
    // Works before a back end is chosen too: the error line and the status are the same.
    if (hw_chosen && hw_active.fatal) hw_active.fatal(line, module);
    hw_report_and_exit(line, module);
}

uint32_t hw_seed_clock() {
    return hw_active.seed_clock();
}

void hw_wait(int32_t ms, bool wake_on_key) {
    if (hw_active.wait) hw_active.wait(ms, wake_on_key);
}

void hw_offer_wait(const HwWait *wait) {
    hw_wait_at_hand = *wait;
    hw_wait_at_hand.keys = nullptr;
    if (hw_active.offer_wait) hw_active.offer_wait(wait);
}

void hw_overlay_shown(int overlay) {
    if (hw_active.overlay_shown) hw_active.overlay_shown(overlay);
}

void hw_aside(const char *text) {
    if (hw_active.aside) hw_active.aside(text);
}

unsigned hw_features() {
    return hw_active.features;
}
