// The Allegro window back end: screen mode, palette, timer, keyboard, and the copy of drawn cells.
#include "io/io_alleg.h"

#include <allegro.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "io/pixels.h"

static std::atomic<int32_t> ms_count{0};

// Set by the signal handlers, acted on by the main flow: shutting Allegro down is not safe
// inside a handler, and the main flow is never more than a poll or a clock reading away.
static volatile std::sig_atomic_t alleg_stop_signal = 0;

// Whether the graphics are up, and the status to leave with should the display be lost while
// they are being shut down.
static std::atomic<bool> alleg_running{false};
static std::atomic<int> alleg_lost_status{1};

// The rows of the picture that a draw changed are copied here, then blitted to the screen in one go.
static BITMAP *alleg_canvas = nullptr;

// The second code of an extended key, handed out by the next getch; -1 when there is none.
static int alleg_pending_code = -1;

// Runs on Allegro's timer thread every 10 ms; the count is its only business.
static void hw_tick() {
    ms_count.fetch_add(10, std::memory_order_relaxed);
}

// Xlib answers a lost display by calling exit() from whichever thread noticed; Allegro's clean-up at
// exit would then talk to the dead connection and hang, so the process leaves at once instead.
static void alleg_at_exit() {
    if (!alleg_running.load()) return;
    static const char text[] = "The Durnak lost its display.\n";
    if (write(STDERR_FILENO, text, sizeof text - 1) < 0) {
    }
    _exit(alleg_lost_status.load());
}

static void alleg_shut_down(int status_if_lost) {
    alleg_lost_status.store(status_if_lost);
    allegro_exit();
    alleg_running.store(false);
}

static void alleg_on_signal(int number) {
    alleg_stop_signal = number;
}

// The window's close button ends the game like Ctrl-C: the screen restored, nothing saved.
static void alleg_on_close_button() {
    alleg_stop_signal = SIGINT;
}

// Ctrl-C or SIGTERM: the screen comes back and the game ends where it stands, nothing saved.
static void alleg_check_stop() {
    int number = alleg_stop_signal;
    if (number == 0) return;
    alleg_shut_down(128 + number);
    _exit(128 + number);
}

// Replaces Allegro's own handlers, which shut the graphics down and let the game run on blind.
static void alleg_install_signals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = alleg_on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// A start-up failure that leaves no screen to play on: a plain sentence first, then the error line.
[[noreturn]] static void alleg_fail_start(int line, const char *what, const char *if_no_reason = nullptr) {
    char reason[ALLEGRO_ERROR_SIZE];
    std::snprintf(reason, sizeof reason, "%s", allegro_error);
    alleg_shut_down(1);
    if (reason[0] != '\0')
        std::fprintf(stderr, "The Durnak %s (%s).\n", what, reason);
    else if (if_no_reason)
        std::fprintf(stderr, "The Durnak %s (%s).\n", what, if_no_reason);
    else
        std::fprintf(stderr, "The Durnak %s.\n", what);
    hw_report_and_exit(line, "io_alleg");
}

// No screen to play on: Allegro is shut down and the fallback (the terminal) takes over, if there is one.
static bool alleg_hand_over() {
    alleg_shut_down(1);
    return hw_fall_back();
}

static void alleg_set_palette() {
    PALETTE palette;
    for (int i = 0; i < PAL_SIZE; i++) {
        int red, green, blue;
        pixels_palette_entry(i, &red, &green, &blue);
        palette[i].r = static_cast<unsigned char>(red);
        palette[i].g = static_cast<unsigned char>(green);
        palette[i].b = static_cast<unsigned char>(blue);
        palette[i].filler = 0;
    }
    set_palette(palette);
}

static void alleg_init() {
    // Without a display Allegro says nothing about why.
    if (allegro_init() != 0) {
        if (alleg_hand_over()) return;
        alleg_fail_start(__LINE__, "needs a graphics display: the graphics library could not start",
                         "no X display could be opened: check DISPLAY");
    }
    // Registered after Allegro's own clean-up, so it runs before it.
    alleg_running.store(true);
    std::atexit(alleg_at_exit);
    if (install_timer() != 0) alleg_fail_start(__LINE__, "could not start: the timer could not be installed");
    if (install_int(hw_tick, 10) != 0)
        alleg_fail_start(__LINE__, "could not start: the 10 ms timer could not be started");
    if (install_keyboard() != 0)
        alleg_fail_start(__LINE__, "could not start: the keyboard could not be installed");
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT, PIXELS_W, PIXELS_H, PIXELS_W, PIXELS_H) != 0) {
        if (alleg_hand_over()) return;
        alleg_fail_start(__LINE__,
                         "needs a graphics display: the 640x480 8-bit screen mode could not be set");
    }
    alleg_install_signals();
    set_close_button_callback(alleg_on_close_button);
    alleg_canvas = create_bitmap_ex(8, PIXELS_W, PIXELS_H);
    if (!alleg_canvas) alleg_fail_start(__LINE__, "could not start: no memory for the picture");
    pixels_load_data("FONT.PCX", "GRAPHICS.BIN");
    alleg_set_palette();
}

static void alleg_term() {
    alleg_shut_down(1);
}

[[noreturn]] static void alleg_fatal(int line, const char *module) {
    alleg_shut_down(1);
    hw_report_and_exit(line, module);
}

// The console keyboard's kbhit and getch, over Allegro's key buffer.
static int alleg_kbhit() {
    return alleg_pending_code >= 0 || keypressed();
}

static int alleg_getch() {
    if (alleg_pending_code >= 0) {
        int code = alleg_pending_code;
        alleg_pending_code = -1;
        return code;
    }
    int key = readkey();
    int ascii = key & 0xff;
    if (ascii == 0) alleg_pending_code = (key >> 8) & 0xff;
    return ascii;
}

static int alleg_poll_key() {
    alleg_check_stop();
    if (!alleg_kbhit()) return 0;
    int c = alleg_getch();
    if (c == 0) c = -alleg_getch();
    if (c < 0) return 0;
    return std::toupper(c);
}

static int32_t alleg_clock() {
    alleg_check_stop();
    return ms_count.load(std::memory_order_relaxed);
}

static void alleg_draw_cell(int x, int y, int colour, int glyph) {
    PixelRect area = pixels_draw_cell(x, y, colour, glyph);
    if (area.x1 < 0) area.x1 = 0;
    if (area.y1 < 0) area.y1 = 0;
    if (area.x2 > PIXELS_W - 1) area.x2 = PIXELS_W - 1;
    if (area.y2 > PIXELS_H - 1) area.y2 = PIXELS_H - 1;
    if (area.x2 < area.x1 || area.y2 < area.y1) return;
    int width = area.x2 - area.x1 + 1;
    const uint8_t *frame = pixels_frame();
    for (int row = area.y1; row <= area.y2; row++)
        std::memcpy(alleg_canvas->line[row] + area.x1, frame + row * PIXELS_W + area.x1, width);
    blit(alleg_canvas, screen, area.x1, area.y1, area.x1, area.y1, width, area.y2 - area.y1 + 1);
}

static uint32_t alleg_seed_clock() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

// Between polls that found no key: a prompt then costs little processor time. Two milliseconds keep a
// key and the end of a timed wait well inside one 10 ms clock step.
static void alleg_idle() {
    rest(2);
    alleg_check_stop();
}

const HwBackend ALLEGRO_BACKEND = {
    "allegro",       alleg_init,  alleg_term,       alleg_poll_key, alleg_clock,
    alleg_draw_cell, alleg_fatal, alleg_seed_clock, alleg_idle,
};
