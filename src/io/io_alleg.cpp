// The Allegro window back end: full screen or a window, the picture at a whole factor or in sharp fit
// (F10), palette, timer, keyboard, waits that block, and the copy of changed areas.
#include "io/io_alleg.h"

#include <allegro.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "durnak_icon_xpm.h"
#include "platform/data_dir.h"
#include "platform/pixels.h"
#include "platform/scale.h"
#include "platform/view_config.h"
#include "platform/wake_pipe.h"
#include "platform/watchdog.h"

// Allegro's X11 driver gives the window manager this picture as the window's icon; it is read when the
// window is made, in allegro_init. The library's headers do not declare it.
extern "C" void *allegro_icon;

namespace {

enum {
    KEY_RING_SIZE = 64, // as many keys as Allegro's own buffer holds
    // A wait wakes at least this often, so that a stop signal taken by another thread is seen soon.
    WAIT_SLICE_MS = 100,
    // A mode set that takes longer waits for something that is not coming (a window manager that
    // never shows the window): the game ends rather than hang.
    MODE_SET_BOUND_S = 10,
    // A press of F11 that comes while the window is being made again is lost with it: the presses that
    // follow one another this closely are gathered before the first switch.
    SWITCH_GATHER_MS = 60,
    SWITCH_GATHER_ROUNDS = 10,
};

std::atomic<int32_t> ms_count{0};

// Whether the graphics are up, and the status to leave with should the display be lost while
// they are being shut down.
std::atomic<bool> alleg_running{false};
std::atomic<int> alleg_lost_status{1};

// The desktop's size, 0 x 0 where it could not be found; the mode now set; the picture's size and place
// on it. The player's choice of view (F10), where there is one; else each space has its default.
int desktop_w = 0, desktop_h = 0;
bool windowed = false;
ScaleView view;
bool view_chosen = false;
ScaleMode view_choice = SCALE_WHOLE;

// The changed areas of the picture, scaled into the canvas and copied to the screen at the next poll,
// clock reading or wait.
BITMAP *alleg_canvas = nullptr;
ScaleDirty dirty = {};

// Keys from Allegro's input thread to the game's: one writer, one reader. A byte on the pipe wakes a
// wait for a key, a switch of mode or the close button. Every F11 is a switch, however quick the next.
int key_ring[KEY_RING_SIZE];
std::atomic<unsigned> key_head{0}, key_tail{0};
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

// Runs on Allegro's input thread with the key readkey() would give. F11 and Alt+Enter switch between
// full screen and the window, F10 between sharp fit and the whole factor; they reach the game as nothing,
// not even as an extended key. Every other key goes to the ring.
int alleg_on_key(int key) {
    int scancode = key >> 8;
    bool alt = (key_shifts & KB_ALT_FLAG) != 0;
    if (scancode == KEY_F11 || (alt && (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD))) {
        switches_wanted.fetch_add(1);
    } else if (scancode == KEY_F10) {
        view_switch_wanted.store(true);
    } else {
        unsigned head = key_head.load(std::memory_order_relaxed);
        if (head - key_tail.load(std::memory_order_acquire) < KEY_RING_SIZE) {
            key_ring[head % KEY_RING_SIZE] = key;
            key_head.store(head + 1, std::memory_order_release);
        }
    }
    alleg_wake();
    return 0;
}

// The next key of the ring as readkey() gives it, or 0.
int alleg_take_key() {
    unsigned tail = key_tail.load(std::memory_order_relaxed);
    if (tail == key_head.load(std::memory_order_acquire)) return 0;
    int key = key_ring[tail % KEY_RING_SIZE];
    key_tail.store(tail + 1, std::memory_order_release);
    return key;
}

bool alleg_key_waiting() {
    return key_tail.load(std::memory_order_relaxed) != key_head.load(std::memory_order_acquire);
}

// Xlib answers a lost display by calling exit() from whichever thread noticed; Allegro's clean-up at
// exit would then talk to the dead connection and hang, so the process leaves at once instead.
void alleg_at_exit() {
    if (!alleg_running.load()) return;
    static const char text[] = "The Durnak lost its display.\n";
    if (write(STDERR_FILENO, text, sizeof text - 1) < 0) {
    }
    _exit(alleg_lost_status.load());
}

void alleg_shut_down(int status_if_lost) {
    alleg_lost_status.store(status_if_lost);
    allegro_exit();
    alleg_running.store(false);
}

// The window's close button ends the game like Ctrl-C: the screen restored, nothing saved.
void alleg_on_close_button() {
    hw_request_stop(SIGINT);
    alleg_wake();
}

// Ctrl-C, SIGTERM, SIGQUIT or SIGHUP: the screen comes back and the game ends where it stands, nothing
// saved.
void alleg_check_stop() {
    int number = hw_stop_signal();
    if (number == 0) return;
    alleg_shut_down(128 + number);
    _exit(128 + number);
}

// A start-up failure that leaves no screen to play on: a plain sentence first, then the error line.
[[noreturn]] void alleg_fail_start(int line, const char *what, const char *if_no_reason = nullptr) {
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
        desktop_w = w;
        desktop_h = h;
    }
}

bool alleg_try_mode(int card, int bits, int width, int height, int virtual_width, int virtual_height) {
    static char stuck[256];
    std::snprintf(stuck, sizeof stuck,
                  "The Durnak could not show its screen: the graphics library did not set up the %s within "
                  "%d s (is a window manager showing the window?).\nError at %d of io_alleg.\n\n",
                  card == GFX_AUTODETECT_WINDOWED ? "window" : "full screen", MODE_SET_BOUND_S, __LINE__);
    set_color_depth(bits);
    watchdog_bound(MODE_SET_BOUND_S * 1000, stuck);
    bool set = set_gfx_mode(card, width, height, virtual_width, virtual_height) == 0;
    watchdog_unbound();
    if (!set) return false;
    depth = bits;
    return true;
}

// The picture's size and place on a screen of w x h and bits colour, full screen or a window: the
// player's choice of view, else the space's default, which view_wanted keeps; only whole factors where
// the screen has 8-bit colour, which cannot show the blends.
ScaleMode view_wanted = SCALE_WHOLE;

void alleg_choose_view(bool window, int w, int h, int bits) {
    int space_w = w, space_h = h;
    if (window && desktop_w > 0) scale_window_space(desktop_w, desktop_h, &space_w, &space_h);
    view_wanted = view_chosen ? view_choice : scale_default_mode(space_w, space_h);
    ScaleMode mode = bits == 8 ? SCALE_WHOLE : view_wanted;
    if (window && desktop_w > 0)
        scale_window_view(&view, desktop_w, desktop_h, mode);
    else
        scale_view_set(&view, w, h, mode);
    // A window set smaller than asked for still shows the picture whole.
    if (w < view.width || h < view.height) scale_view_set(&view, w, h, SCALE_WHOLE);
    view.x = (w - view.width) / 2;
    view.y = (h - view.height) / 2;
}

// The picture's canvas for the view, the screen black and all of the picture to be copied.
void alleg_lay_out() {
    clear_to_color(screen, makecol(0, 0, 0));
    canvas_depth = view.mode == SCALE_SHARP ? 32 : depth;
    if (alleg_canvas) destroy_bitmap(alleg_canvas);
    alleg_canvas = create_bitmap_ex(canvas_depth, view.width, view.height);
    if (!alleg_canvas) alleg_fail_start(__LINE__, "could not start: no memory for the picture");
    scale_dirty_all(&dirty);
}

// Full screen at the desktop's own size and colour depth (no change of the monitor's mode), or the
// window at the size its view asks; where the desktop's size is unknown or that mode cannot be set, the
// plain 640x480 8-bit screen. False when none could be set.
bool alleg_set_mode(bool window) {
    int width = PIXELS_W, height = PIXELS_H;
    int bits = desktop_color_depth();
    if (bits != 32 && bits != 16 && bits != 15) bits = 8;
    if (desktop_w > 0 && window) {
        alleg_choose_view(true, desktop_w, desktop_h, bits);
        width = view.width;
        height = view.height;
    } else if (desktop_w > 0) {
        width = desktop_w;
        height = desktop_h;
    }
    int card = window ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    bool set = (window || desktop_w > 0) && alleg_try_mode(card, bits, width, height, 0, 0);
    // The screen as the game always had it.
    if (!set && !alleg_try_mode(window ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT, 8, PIXELS_W, PIXELS_H,
                                PIXELS_W, PIXELS_H))
        return false;
    windowed = window;
    alleg_choose_view(window, SCREEN_W, SCREEN_H, depth);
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
    for (int i = 0; i < dirty.count; i++) {
        const PixelRect &area = dirty.rects[i];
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
    dirty.count = 0;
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
    view_choice = view_wanted == SCALE_SHARP ? SCALE_WHOLE : SCALE_SHARP;
    view_chosen = true;
    view_config_save(view_choice);
    if (windowed) {
        if (!alleg_set_mode(true))
            alleg_fail_start(__LINE__, "lost its screen: no graphics mode could be set again");
        return;
    }
    alleg_choose_view(false, SCREEN_W, SCREEN_H, depth);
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
    if (dirty.count > 0) alleg_flush();
}

// The signals that stop the game, blocked while Allegro starts its threads: so they are taken by the
// game's own thread, whose wait they then cut short.
void alleg_block_stop_signals(int how) {
    sigset_t set;
    sigemptyset(&set);
    hw_add_stop_signals(&set);
    pthread_sigmask(how, &set, nullptr);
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
                         "no X display could be opened: check DISPLAY");
    }
    // Registered after Allegro's own clean-up, so it runs before it.
    alleg_running.store(true);
    std::atexit(alleg_at_exit);
    set_window_title("The Durnak");
    if (install_timer() != 0) alleg_fail_start(__LINE__, "could not start: the timer could not be installed");
    if (install_int(hw_tick, 10) != 0)
        alleg_fail_start(__LINE__, "could not start: the 10 ms timer could not be started");
    if (!wake_pipe_open(&wake_pipe)) alleg_fail_start(__LINE__, "could not start: no pipe to wait on");
    if (install_keyboard() != 0)
        alleg_fail_start(__LINE__, "could not start: the keyboard could not be installed");
    keyboard_callback = alleg_on_key;
    alleg_find_desktop();
    view_chosen = view_config_load(&view_choice);
    if (!alleg_set_mode(false)) {
        alleg_shut_down(1);
        watchdog_stop();
        if (may_decline) return false;
        alleg_fail_start(__LINE__,
                         "needs a graphics display: the 640x480 8-bit screen mode could not be set");
    }
    // Replaces Allegro's own handlers, which shut the graphics down and let the game run on blind.
    hw_catch_stop_signals();
    data_dir_load_files();
    alleg_set_palette();
    return true;
}

bool alleg_init(bool may_decline) {
    alleg_block_stop_signals(SIG_BLOCK);
    bool started = alleg_start(may_decline);
    alleg_block_stop_signals(SIG_UNBLOCK);
    return started;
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
    int key = alleg_take_key();
    if (key == 0) return 0;
    int ascii = key & 0xff;
    return ascii ? std::toupper(ascii) : alleg_cursor_key(key >> 8);
}

int32_t alleg_clock() {
    alleg_service();
    return ms_count.load(std::memory_order_relaxed);
}

void alleg_draw_cell(int x, int y, int colour, int glyph) {
    scale_dirty_add(&dirty, pixels_draw_cell(x, y, colour, glyph));
}

void alleg_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    scale_dirty_add(&dirty, pixels_draw_row(x, y, count, colours, glyphs));
}

// Sleeps on the pipe until a key, a switch, the close button, a signal or the tick that ends the time.
void alleg_wait(int32_t ms, bool wake_on_key) {
    alleg_service();
    if (wake_on_key && alleg_key_waiting()) return;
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
    scale_dirty_all(&dirty);
}

int alleg_factor() {
    return view.factor;
}

const HwBackend ALLEGRO_BACKEND = {
    alleg_init,
    alleg_term,
    alleg_poll_key,
    alleg_clock,
    alleg_draw_cell,
    alleg_fatal,
    hw_wall_clock_seed,
    alleg_wait,
    alleg_draw_row,
    nullptr,
    nullptr,
    // F10, F11 and Alt+Enter.
    HW_FEATURES_ALLEGRO,
    nullptr,
};
