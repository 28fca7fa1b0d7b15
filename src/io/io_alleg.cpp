// The Allegro window back end: screen mode, palette, timer, keyboard, and the copy of drawn cells.
#include "io/io_alleg.h"

#include <allegro.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "durnak_icon_xpm.h"
#include "io/data_dir.h"
#include "io/pixels.h"

// Allegro's X11 driver gives the window manager this picture as the window's icon; it is read when the
// window is made, in allegro_init. The library's headers do not declare it.
extern "C" void *allegro_icon;

static std::atomic<int32_t> ms_count{0};

// Whether the graphics are up, and the status to leave with should the display be lost while
// they are being shut down.
static std::atomic<bool> alleg_running{false};
static std::atomic<int> alleg_lost_status{1};

// The rows of the picture that a draw changed are copied here, then blitted to the screen in one go.
static BITMAP *alleg_canvas = nullptr;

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

// The window's close button ends the game like Ctrl-C: the screen restored, nothing saved.
static void alleg_on_close_button() {
    hw_request_stop(SIGINT);
}

// Ctrl-C or SIGTERM: the screen comes back and the game ends where it stands, nothing saved.
static void alleg_check_stop() {
    int number = hw_stop_signal();
    if (number == 0) return;
    alleg_shut_down(128 + number);
    _exit(128 + number);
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
    allegro_icon = DURNAK_ICON_XPM;
    // Without a display Allegro says nothing about why.
    if (allegro_init() != 0) {
        if (alleg_hand_over()) return;
        alleg_fail_start(__LINE__, "needs a graphics display: the graphics library could not start",
                         "no X display could be opened: check DISPLAY");
    }
    // Registered after Allegro's own clean-up, so it runs before it.
    alleg_running.store(true);
    std::atexit(alleg_at_exit);
    set_window_title("The Durnak");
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
    // Replaces Allegro's own handlers, which shut the graphics down and let the game run on blind.
    hw_catch_stop_signals();
    set_close_button_callback(alleg_on_close_button);
    alleg_canvas = create_bitmap_ex(8, PIXELS_W, PIXELS_H);
    if (!alleg_canvas) alleg_fail_start(__LINE__, "could not start: no memory for the picture");
    data_dir_load_files();
    alleg_set_palette();
}

static void alleg_term() {
    alleg_shut_down(1);
}

[[noreturn]] static void alleg_fatal(int line, const char *module) {
    alleg_shut_down(1);
    hw_report_and_exit(line, module);
}

// The console's kbhit and getch over Allegro's key buffer: ascii in the low byte, 0 for cursor and
// function keys, which are taken whole and dropped.
static int alleg_poll_key() {
    alleg_check_stop();
    if (!keypressed()) return 0;
    int ascii = readkey() & 0xff;
    return ascii ? std::toupper(ascii) : 0;
}

static int32_t alleg_clock() {
    alleg_check_stop();
    return ms_count.load(std::memory_order_relaxed);
}

static void alleg_draw_cell(int x, int y, int colour, int glyph) {
    // The area comes back clipped to the picture, or empty.
    PixelRect area = pixels_draw_cell(x, y, colour, glyph);
    if (area.x2 < area.x1 || area.y2 < area.y1) return;
    int width = area.x2 - area.x1 + 1;
    const uint8_t *frame = pixels_frame();
    for (int row = area.y1; row <= area.y2; row++)
        std::memcpy(alleg_canvas->line[row] + area.x1, frame + row * PIXELS_W + area.x1, width);
    blit(alleg_canvas, screen, area.x1, area.y1, area.x1, area.y1, width, area.y2 - area.y1 + 1);
}

// Between polls that found no key: a prompt then costs little processor time. Two milliseconds keep a
// key and the end of a timed wait well inside one 10 ms clock step.
static void alleg_wait(int32_t, bool) {
    rest(2);
    alleg_check_stop();
}

const HwBackend ALLEGRO_BACKEND = {
    alleg_init,      alleg_term,  alleg_poll_key,     alleg_clock,
    alleg_draw_cell, alleg_fatal, hw_wall_clock_seed, alleg_wait,
};
