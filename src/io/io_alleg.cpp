// The Allegro window back end: full screen or a window, the picture at a whole factor or in sharp fit
// (F10), palette, timer, keyboard, waits that block, and the copy of changed areas.
#include "io/io_alleg.h"

#include <allegro.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "durnak_icon_xpm.h"
#include "platform/data_dir.h"
#include "platform/key_ring.h"
#include "platform/pixels.h"
#include "platform/scale.h"
#include "platform/wake_pipe.h"
#include "platform/watchdog.h"
#include "platform/window_guard.h"
#include "platform/window_picture.h"
#include "platform/window_view.h"

// Allegro's X11 driver gives the window manager this picture as the window's icon; it is read when the
// window is made, in allegro_init. The library's headers do not declare it.
extern "C" void *allegro_icon;

namespace {

enum {
    // A wait wakes at least this often, so that a stop signal taken by another thread is seen soon.
    WAIT_SLICE_MS = 100,
    // A press of F11 that comes while the window is being made again is lost with it: the presses that
    // follow one another this closely are gathered before the first switch.
    SWITCH_GATHER_MS = 60,
    SWITCH_GATHER_ROUNDS = 10,
};

std::atomic<int32_t> ms_count{0};

// The desktop's size and the choice of view; the mode now set; the picture's size and place on it.
WindowView views;
bool windowed = false;
ScaleView view;

// The changed areas of the picture (window_changed) are scaled into the canvas and copied from it to
// the screen at the next poll, clock reading or wait.
BITMAP *alleg_canvas = nullptr;

// Keys from Allegro's input thread to the game's: one writer, one reader. A byte on the pipe wakes a
// wait for a key, a switch of mode or the close button. Every F11 is a switch, however quick the next.
KeyRing keys;
std::atomic<unsigned> switches_wanted{0};
std::atomic<bool> view_switch_wanted{false};
WakePipe wake_pipe;

void alleg_wake() {
    wake_pipe_wake(&wake_pipe);
}

// The clock reading at which a timed wait is to end; the tick that reaches it wakes the wait, so that
// it ends on the clock's own step.
std::atomic<int32_t> wake_at{0};
std::atomic<bool> wake_armed{false};

// Runs on Allegro's timer thread every 10 ms: the count, and the end of a timed wait.
void hw_tick() {
    int32_t now = ms_count.fetch_add(10, std::memory_order_relaxed) + 10;
    if (wake_armed.load() && static_cast<int32_t>(static_cast<uint32_t>(now) - wake_at.load()) >= 0) {
        wake_armed.store(false);
        alleg_wake();
    }
}

// The status to leave with should the display be lost while the graphics are being shut down.
void alleg_shut_down(int status_if_lost) {
    window_guard_status(status_if_lost);
    allegro_exit();
    window_guard_disarm();
}

// The window's close button ends the game like Ctrl-C: the screen restored, nothing saved.
void alleg_on_close_button() {
    hw_request_stop(SIGINT);
    alleg_wake();
}

// The library's key, by its scan code, as one of the window's own.
WindowKey alleg_window_key(int scancode) {
    switch (scancode) {
    case KEY_ENTER:
    case KEY_ENTER_PAD: return WINDOW_KEY_ENTER;
    case KEY_F4: return WINDOW_KEY_F4;
    case KEY_F10: return WINDOW_KEY_F10;
    case KEY_F11: return WINDOW_KEY_F11;
    default: return WINDOW_KEY_OTHER;
    }
}

// Runs on Allegro's input thread with the key readkey() would give. The window's own keys reach the game
// as nothing, not even as an extended key; every other key goes to the ring.
int alleg_on_key(int key) {
    switch (window_key_action(alleg_window_key(key >> 8), (key_shifts & KB_ALT_FLAG) != 0)) {
    case WINDOW_ACTION_MODE: switches_wanted.fetch_add(1); break;
    case WINDOW_ACTION_VIEW: view_switch_wanted.store(true); break;
    case WINDOW_ACTION_CLOSE: hw_request_stop(SIGINT); break;
    case WINDOW_ACTION_NONE: key_ring_push(&keys, key); break;
    }
    alleg_wake();
    return 0;
}

// Ctrl-C, SIGTERM, SIGQUIT or SIGHUP: the screen comes back and the game ends where it stands, nothing
// saved.
void alleg_check_stop() {
    int number = hw_stop_signal();
    if (number == 0) return;
    alleg_shut_down(128 + number);
    _exit(128 + number);
}

// A start-up failure that leaves no screen to play on: a plain sentence first (where there is no
// display, where else to play), then the error line.
[[noreturn]] void alleg_fail_start(int line, const char *what, const char *if_no_reason = nullptr,
                                   bool no_display = false) {
    char reason[ALLEGRO_ERROR_SIZE];
    std::snprintf(reason, sizeof reason, "%s", allegro_error);
    alleg_shut_down(1);
    if (reason[0] != '\0')
        std::fprintf(stderr, "The Durnak %s (%s).\n", what, reason);
    else if (if_no_reason)
        std::fprintf(stderr, "The Durnak %s (%s).\n", what, if_no_reason);
    else
        std::fprintf(stderr, "The Durnak %s.\n", what);
    if (no_display) window_say_where_to_play();
    hw_report_and_exit(line, "io_alleg");
}

// The screen's colour of each palette entry, for the copy: the desktop's own format where the library
// has it, so that it need not convert every pixel again.
int depth = 8;
uint8_t colours8[256];
uint16_t colours16[256];
uint32_t colours32[256];
// For sharp fit, which blends the colours: the palette's channels and the canvas's 32-bit format.
uint8_t colours_rgb[768];
int canvas_depth = 8;

void alleg_take_colours() {
    pixels_palette_rgb(colours_rgb);
    for (int i = 0; i < 256; i++) {
        colours8[i] = static_cast<uint8_t>(i);
        colours16[i] = static_cast<uint16_t>(palette_color[i]);
        colours32[i] = static_cast<uint32_t>(palette_color[i]);
    }
}

void alleg_set_palette() {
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
    alleg_take_colours();
}

// The desktop's own size, kept only where the picture fits it at least once.
void alleg_find_desktop() {
    int w = 0, h = 0;
    if (get_desktop_resolution(&w, &h) == 0 && scale_fit_factor(w, h) >= 1) {
        views.desktop_w = w;
        views.desktop_h = h;
    }
}

bool alleg_try_mode(int card, int bits, int width, int height, int virtual_width, int virtual_height) {
    set_color_depth(bits);
    window_bound(card == GFX_AUTODETECT_WINDOWED ? "set up the window" : "set up the full screen", __LINE__,
                 "io_alleg");
    bool set = set_gfx_mode(card, width, height, virtual_width, virtual_height) == 0;
    window_unbound();
    if (!set) return false;
    depth = bits;
    return true;
}

// The picture's size and place on the screen as it is now; only whole factors where the screen has
// 8-bit colour, which cannot show sharp fit's blends.
void alleg_choose_view() {
    window_view_choose(&views, &view, windowed, SCREEN_W, SCREEN_H, depth == 8);
}

// The picture's canvas for the view, the screen black and all of the picture to be copied.
void alleg_lay_out() {
    clear_to_color(screen, makecol(0, 0, 0));
    canvas_depth = view.mode == SCALE_SHARP ? 32 : depth;
    if (alleg_canvas) destroy_bitmap(alleg_canvas);
    alleg_canvas = create_bitmap_ex(canvas_depth, view.width, view.height);
    if (!alleg_canvas) alleg_fail_start(__LINE__, "could not start: no memory for the picture");
    scale_dirty_all(&window_changed);
}

// Full screen at the desktop's own size and colour depth (no change of the monitor's mode), or the
// window at the size its view asks; where the desktop's size is unknown or that mode cannot be set, the
// plain 640x480 8-bit screen. False when none could be set.
bool alleg_set_mode(bool window) {
    int width = PIXELS_W, height = PIXELS_H;
    int bits = desktop_color_depth();
    if (bits != 32 && bits != 16 && bits != 15) bits = 8;
    if (views.desktop_w > 0 && window) {
        window_view_window_size(&views, bits == 8, &width, &height);
    } else if (views.desktop_w > 0) {
        width = views.desktop_w;
        height = views.desktop_h;
    }
    int card = window ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    bool set = (window || views.desktop_w > 0) && alleg_try_mode(card, bits, width, height, 0, 0);
    // The screen as the game always had it.
    if (!set && !alleg_try_mode(window ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT, 8, PIXELS_W, PIXELS_H,
                                PIXELS_W, PIXELS_H))
        return false;
    windowed = window;
    alleg_choose_view();
    set_close_button_callback(alleg_on_close_button);
    alleg_set_palette();
    alleg_lay_out();
    return true;
}

// Copies what changed to the screen: the picture scaled into the canvas, the canvas to its place.
void alleg_flush() {
    const uint8_t *frame = pixels_frame();
    int pitch = static_cast<int>(alleg_canvas->line[1] - alleg_canvas->line[0]);
    // The canvas of sharp fit has the library's own 32-bit format, which blit converts where the
    // screen's differs.
    const ScaleFormat format = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, 0};
    for (int i = 0; i < window_changed.count; i++) {
        const PixelRect &area = window_changed.rects[i];
        PixelRect shown = scale_view_area(view, area);
        if (canvas_depth == 32)
            scale_picture(view, frame, area, colours_rgb, format, alleg_canvas->line[0], pitch);
        else if (canvas_depth == 8)
            scale_copy(frame, area, view.factor, colours8, alleg_canvas->line[0], pitch);
        else
            scale_copy(frame, area, view.factor, colours16, alleg_canvas->line[0], pitch);
        blit(alleg_canvas, screen, shown.x1, shown.y1, view.x + shown.x1, view.y + shown.y1,
             shown.x2 - shown.x1 + 1, shown.y2 - shown.y1 + 1);
    }
    window_changed.count = 0;
}

// Between full screen and the window; the picture is drawn again from the game's own copy. Where the
// other mode cannot be set, the game stays as it was.
void alleg_switch() {
    bool was_windowed = windowed;
    if (alleg_set_mode(!was_windowed)) return;
    if (alleg_set_mode(was_windowed)) return;
    alleg_fail_start(__LINE__, "lost its screen: no graphics mode could be set again");
}

// Waits while further presses of F11 keep coming, each within SWITCH_GATHER_MS of the one before.
void alleg_gather_switches() {
    for (int round = 0; round < SWITCH_GATHER_ROUNDS; round++) {
        unsigned seen = switches_wanted.load();
        struct timespec pause = {0, SWITCH_GATHER_MS * 1000000L};
        // A stop signal cuts the pause short, and is acted on at once.
        nanosleep(&pause, nullptr);
        alleg_check_stop();
        if (switches_wanted.load() == seen) return;
    }
}

// F10: the other view, kept for the next game; a window takes the new picture's size. The time it takes
// is the clock's, so a timed prompt keeps its own end.
void alleg_switch_view() {
    window_view_switch(&views);
    if (windowed) {
        if (!alleg_set_mode(true))
            alleg_fail_start(__LINE__, "lost its screen: no graphics mode could be set again");
        return;
    }
    alleg_choose_view();
    alleg_lay_out();
}

// What every poll, clock reading and wait first does.
void alleg_service() {
    alleg_check_stop();
    if (switches_wanted.load() > 0) alleg_gather_switches();
    for (unsigned wanted = switches_wanted.load(); wanted > 0; wanted = switches_wanted.load()) {
        switches_wanted.fetch_sub(1);
        alleg_switch();
    }
    if (view_switch_wanted.exchange(false)) alleg_switch_view();
    if (window_changed.count > 0) alleg_flush();
}

// The aside goes into the window's title, outside the picture. Allegro gives X11 the title in Latin-1,
// showing any other character as ^.
void alleg_aside(const char *text) {
    if (!system_driver) return; // before allegro_init or after allegro_exit
    char title[WINDOW_TITLE_MAX];
    window_title(text, true, title, sizeof title);
    set_window_title(title);
}

bool alleg_start(bool may_decline) {
    allegro_icon = DURNAK_ICON_XPM;
    // Before Allegro opens the display, which may never answer: the watchdog reads the stop signals
    // blocked meanwhile, caught (not left ignored as a shell leaves them for a game started in the
    // background) so that they wait to be read.
    hw_catch_stop_signals();
    if (!watchdog_start()) alleg_fail_start(__LINE__, "could not start: no thread to watch the display with");
    // Without a display Allegro says nothing about why.
    if (allegro_init() != 0) {
        alleg_shut_down(1);
        watchdog_stop();
        if (may_decline) return false;
        alleg_fail_start(__LINE__, "needs a graphics display: the graphics library could not start",
                         "no X display could be opened: check DISPLAY", true);
    }
    // Xlib answers a lost display by calling exit() from whichever thread noticed.
    window_guard_arm();
    alleg_aside("");
    if (install_timer() != 0) alleg_fail_start(__LINE__, "could not start: the timer could not be installed");
    if (install_int(hw_tick, 10) != 0)
        alleg_fail_start(__LINE__, "could not start: the 10 ms timer could not be started");
    if (!wake_pipe_open(&wake_pipe)) alleg_fail_start(__LINE__, "could not start: no pipe to wait on");
    if (install_keyboard() != 0)
        alleg_fail_start(__LINE__, "could not start: the keyboard could not be installed");
    keyboard_callback = alleg_on_key;
    window_view_start(&views);
    alleg_find_desktop();
    if (!alleg_set_mode(false)) {
        alleg_shut_down(1);
        watchdog_stop();
        if (may_decline) return false;
        alleg_fail_start(__LINE__, "needs a graphics display: the 640x480 8-bit screen mode could not be set",
                         nullptr, true);
    }
    data_dir_load_files();
    alleg_set_palette();
    return true;
}

bool alleg_init(bool may_decline) {
    return window_start_library(alleg_start, may_decline);
}

void alleg_term() {
    alleg_shut_down(1);
}

[[noreturn]] void alleg_fatal(int line, const char *module) {
    alleg_shut_down(1);
    hw_report_and_exit(line, module);
}

// The keys with codes of their own above 255: the cursor keys, from the cursor block or from the numeric
// pad without Num Lock, and the help key.
int alleg_cursor_key(int scancode) {
    switch (scancode) {
    case KEY_F1: return HW_KEY_F1;
    case KEY_F2: return HW_KEY_F2;
    case KEY_F3: return HW_KEY_F3;
    case KEY_UP:
    case KEY_8_PAD: return HW_KEY_UP;
    case KEY_DOWN:
    case KEY_2_PAD: return HW_KEY_DOWN;
    case KEY_LEFT:
    case KEY_4_PAD: return HW_KEY_LEFT;
    case KEY_RIGHT:
    case KEY_6_PAD: return HW_KEY_RIGHT;
    case KEY_HOME:
    case KEY_7_PAD: return HW_KEY_HOME;
    case KEY_END:
    case KEY_1_PAD: return HW_KEY_END;
    case KEY_PGUP:
    case KEY_9_PAD: return HW_KEY_PGUP;
    case KEY_PGDN:
    case KEY_3_PAD: return HW_KEY_PGDN;
    default: return 0;
    }
}

// The console's kbhit and getch: ascii upper-cased, a cursor key or F1 as its HW_KEY_ code, 0 for other
// extended keys, which are taken whole and dropped.
int alleg_poll_key() {
    alleg_service();
    int key = key_ring_take(&keys);
    if (key == 0) return 0;
    int ascii = key & 0xff;
    return ascii ? std::toupper(ascii) : alleg_cursor_key(key >> 8);
}

int32_t alleg_clock() {
    alleg_service();
    return ms_count.load(std::memory_order_relaxed);
}

// Sleeps on the pipe until a key, a switch, the close button, a signal or the tick that ends the time.
void alleg_wait(int32_t ms, bool wake_on_key) {
    alleg_service();
    if (wake_on_key && key_ring_waiting(&keys)) return;
    if (ms >= 0) {
        wake_at.store(
            static_cast<int32_t>(static_cast<uint32_t>(ms_count.load()) + static_cast<uint32_t>(ms)));
        wake_armed.store(true);
    }
    // The tick should wake it first; the time-out is only a safety net.
    wake_pipe_sleep(&wake_pipe, ms < 0 || ms + 20 > WAIT_SLICE_MS ? WAIT_SLICE_MS : ms + 20);
    wake_armed.store(false);
    alleg_service();
}

} // namespace

void alleg_toggle_window() {
    alleg_switch();
    alleg_flush();
}

void alleg_mark_all_changed() {
    scale_dirty_all(&window_changed);
}

int alleg_factor() {
    return view.factor;
}

const HwBackend ALLEGRO_BACKEND = {
    alleg_init,
    alleg_term,
    alleg_poll_key,
    alleg_clock,
    window_draw_cell,
    alleg_fatal,
    hw_wall_clock_seed,
    alleg_wait,
    window_draw_row,
    nullptr,
    nullptr,
    // F10, F11 and Alt+Enter.
    HW_FEATURES_ALLEGRO,
    alleg_aside,
};
