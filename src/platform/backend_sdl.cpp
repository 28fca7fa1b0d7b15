// The SDL2 window back end: full screen at the desktop's own size (no change of the monitor's mode) or
// a window, the picture at a whole factor or in sharp fit (F10), in the display's own pixels; the
// keyboard and game controllers; the 10 ms clock; waits that sleep in the library until an event or
// their deadline; the copy of changed areas.
#include "platform/backend_sdl.h"

#include <SDL.h>

#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <string>

#include "durnak_icon_xpm.h"
#include "platform/data_dir.h"
#include "platform/key_ring.h"
#include "platform/pad_keys.h"
#include "platform/pixels.h"
#include "platform/scale.h"
#include "platform/watchdog.h"
#include "platform/window_guard.h"
#include "platform/window_picture.h"
#include "platform/window_view.h"

namespace {

enum {
    // A wait with no limit still wakes this often: a controller plugged in meanwhile is taken up then,
    // and a stop signal that did not cut the library's wait short is seen.
    IDLE_SLICE_MS = 250,
    // With a controller open the library polls rather than sleeps; the wait looks this often itself.
    PAD_POLL_MS = 8,
    PADS_MAX = 4,
    // A switch between full screen and the window that has not changed the window's size by then is
    // undone: the window manager did not let it happen.
    SWITCH_DEADLINE_MS = 3000,
};

const char TITLE[] = "The Durnak";

SDL_Window *window = nullptr;
// The window's pixels, in the display's own; null until the library gives them again after a resize.
SDL_Surface *surface = nullptr;
// Off X11 the library's own window pixels are in window units, which a high-density Wayland output
// enlarges once more (2 x 2 of its pixels a unit): there the game draws through a renderer of its own,
// surface being the game's and shown through a texture of the display's pixels. Null on X11, whose
// window pixels are the display's.
SDL_Renderer *renderer = nullptr;
SDL_Texture *texture = nullptr;
// For the few screen formats the copy does not write itself: the picture in 32 bits, blitted over.
SDL_Surface *canvas = nullptr;

// The desktop's size and the choice of view; whether the desktop is too small for the picture, which
// then has a mode of its own; the mode now asked for; how many pixels a window unit holds.
WindowView views;
bool desktop_too_small = false;
bool windowed = false;
float pixels_per_unit = 1;

// The picture's size and place in the window's pixels.
ScaleView view;

// A switch asked for and not yet seen to change the window's size, and when it was asked.
bool switch_pending = false;
int64_t switch_asked_at = 0;

bool clear_wanted = true;
// The palette's channels and where they go in the pixels the copy writes.
uint8_t colours_rgb[768];
ScaleFormat pixel_format;

timespec started;

// Keys waiting for the game, as poll_key gives them before upper-casing.
KeyRing keys;

struct Pad {
    SDL_GameController *controller;
    SDL_JoystickID id;
    int dpad, stick_x, stick_y;
};
Pad pads[PADS_MAX];
int pad_count = 0;
PadKeys pad_keys;

int64_t sdl_elapsed_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<int64_t>(now.tv_sec - started.tv_sec) * 1000000000 +
            (now.tv_nsec - started.tv_nsec)) /
           1000000;
}

// The clock in steps of 10 ms, as the timer of the other windows counts it.
int32_t sdl_clock_now() {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sdl_elapsed_ms() / 10 * 10)));
}

void sdl_push_key(int key) {
    key_ring_push(&keys, key);
}

// The renderer's texture and the surface it shows, made again when the window's pixels change size.
void sdl_drop_texture() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (renderer && surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

void sdl_shut_down() {
    if (canvas) SDL_FreeSurface(canvas);
    canvas = nullptr;
    sdl_drop_texture();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    surface = nullptr;
    for (int i = 0; i < pad_count; i++)
        SDL_GameControllerClose(pads[i].controller);
    pad_count = 0;
    // Gone with its window, a full screen mode is undone. The library itself is not shut down: the
    // process is about to end, and its shut-down unloads the libraries it opened, whose own memory would
    // then count as leaked.
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    window_guard_disarm();
}

// Ctrl-C, SIGTERM, SIGQUIT, SIGHUP or the close button: the window goes and the game ends where it
// stands, nothing saved.
void sdl_check_stop() {
    int number = hw_stop_signal();
    if (number == 0) return;
    sdl_shut_down();
    _exit(128 + number);
}

// A start-up failure that leaves no screen to play on: a plain sentence (where there is no display,
// where else to play), then the error line.
[[noreturn]] void sdl_fail_start(int line, const char *what, bool no_display = false) {
    std::fprintf(stderr, "The Durnak %s (%s).\n", what, SDL_GetError());
    if (no_display) window_say_where_to_play();
    sdl_shut_down();
    hw_report_and_exit(line, "io_sdl");
}

// The window's icon, from the picture the build made of the player's tile.
SDL_Surface *sdl_make_icon() {
    int w = 0, h = 0, colours = 0, chars = 0;
    if (std::sscanf(DURNAK_ICON_XPM[0], "%d %d %d %d", &w, &h, &colours, &chars) != 4 || chars != 1)
        return nullptr;
    uint32_t argb[256] = {0};
    for (int i = 0; i < colours; i++) {
        const char *entry = DURNAK_ICON_XPM[1 + i];
        unsigned rgb = 0;
        if (std::sscanf(entry + 1, " c #%6x", &rgb) == 1)
            argb[static_cast<unsigned char>(entry[0])] = 0xff000000u | rgb;
    }
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return nullptr;
    for (int y = 0; y < h; y++) {
        const char *row = DURNAK_ICON_XPM[1 + colours + y];
        auto *to = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < w; x++)
            to[x] = argb[static_cast<unsigned char>(row[x])];
    }
    return icon;
}

// Whether the copy can write a surface's pixels itself: 32 bits with 8-bit channels.
bool sdl_takes_format(const SDL_PixelFormat *format) {
    return format->BytesPerPixel == 4 && format->Rmask >> format->Rshift == 0xff &&
           format->Gmask >> format->Gshift == 0xff && format->Bmask >> format->Bshift == 0xff;
}

// The window's pixels through the renderer: a surface and a texture of the size the renderer draws.
SDL_Surface *sdl_renderer_pixels() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    if (surface && surface->w == w && surface->h == h) return surface;
    sdl_drop_texture();
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return nullptr;
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
}

// The window's pixels as they are now: the view in them, and a canvas for a format the copy does not
// write, blitted over by the library.
void sdl_take_surface() {
    surface = renderer ? sdl_renderer_pixels() : SDL_GetWindowSurface(window);
    if (!surface) sdl_fail_start(__LINE__, "lost its window: the window's pixels could not be had");
    int units_w = 0, units_h = 0;
    SDL_GetWindowSize(window, &units_w, &units_h);
    if (units_w > 0) pixels_per_unit = static_cast<float>(surface->w) / static_cast<float>(units_w);
    window_view_choose(&views, &view, windowed, surface->w, surface->h, false);
    if (canvas) SDL_FreeSurface(canvas);
    canvas = nullptr;
    if (!sdl_takes_format(surface->format)) {
        canvas = SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!canvas) sdl_fail_start(__LINE__, "could not start: no memory for the picture");
    }
    const SDL_PixelFormat *format = (canvas ? canvas : surface)->format;
    pixel_format = {format->Rshift, format->Gshift, format->Bshift, format->Amask};
    pixels_palette_rgb(colours_rgb);
    clear_wanted = true;
}

// Shows the window's pixels through the renderer: the rectangles given (all of them where count is 0) go
// to the texture, which is drawn pixel for pixel.
void sdl_present(const SDL_Rect *rects, int count) {
    const auto *pixels = static_cast<const uint8_t *>(surface->pixels);
    if (count == 0) SDL_UpdateTexture(texture, nullptr, pixels, surface->pitch);
    for (int i = 0; i < count; i++)
        SDL_UpdateTexture(texture, &rects[i], pixels + rects[i].y * surface->pitch + rects[i].x * 4,
                          surface->pitch);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// Copies what changed to the window: the areas enlarged into the window's pixels, and only they shown.
void sdl_flush() {
    if (!surface || view.width <= 0) {
        window_changed.count = 0;
        return;
    }
    if (clear_wanted) {
        scale_dirty_all(&window_changed);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    if (window_changed.count == 0) return;
    SDL_Surface *target = canvas ? canvas : surface;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    uint8_t *out = static_cast<uint8_t *>(target->pixels);
    if (!canvas) out += view.y * target->pitch + view.x * 4;
    PixelRect shown[SCALE_DIRTY_MAX];
    for (int i = 0; i < window_changed.count; i++)
        shown[i] = scale_picture(view, pixels_frame(), window_changed.rects[i], colours_rgb, pixel_format,
                                 out, target->pitch);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    SDL_Rect rects[SCALE_DIRTY_MAX];
    for (int i = 0; i < window_changed.count; i++) {
        SDL_Rect from = {shown[i].x1, shown[i].y1, shown[i].x2 - shown[i].x1 + 1,
                         shown[i].y2 - shown[i].y1 + 1};
        rects[i] = {view.x + from.x, view.y + from.y, from.w, from.h};
        if (canvas) SDL_BlitSurface(canvas, &from, surface, &rects[i]);
    }
    if (renderer)
        sdl_present(rects, clear_wanted ? 0 : window_changed.count);
    else if (clear_wanted)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, rects, window_changed.count);
    clear_wanted = false;
    window_changed.count = 0;
}

// The desktop's size in the display's pixels: its size in window units (units_w x units_h) times the
// pixels a unit of the window, full screen on it, holds. A desktop too small for the picture even so
// shows the picture in a mode of its own.
void sdl_take_desktop(int units_w, int units_h) {
    int window_w = 0, window_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window, &window_w, &window_h);
    SDL_GetWindowSizeInPixels(window, &pixels_w, &pixels_h);
    if (window_w > 0 && pixels_w > 0)
        pixels_per_unit = static_cast<float>(pixels_w) / static_cast<float>(window_w);
    int w = static_cast<int>(static_cast<float>(units_w) * pixels_per_unit + 0.5f);
    int h = static_cast<int>(static_cast<float>(units_h) * pixels_per_unit + 0.5f);
    desktop_too_small = scale_fit_factor(w, h) < 1;
    if (!desktop_too_small) {
        views.desktop_w = w;
        views.desktop_h = h;
        return;
    }
    window_bound("show its window", __LINE__, "io_sdl");
    SDL_SetWindowSize(window, PIXELS_W, PIXELS_H);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    window_unbound();
}

// A length in the display's pixels in window units, of pixels_per_unit pixels each.
int sdl_units(int pixels) {
    return static_cast<int>(static_cast<float>(pixels) / pixels_per_unit + 0.5f);
}

// Full screen with the keyboard and pointer held, as a game's screen; or the window, letting go.
void sdl_set_mode(bool window_mode) {
    window_bound("switch between full screen and the window", __LINE__, "io_sdl");
    if (window_mode) {
        SDL_SetWindowGrab(window, SDL_FALSE);
        // The window's size when it is not full screen; the view of the pixels it has now stays as it is.
        int w, h;
        window_view_window_size(&views, false, &w, &h);
        int units_w = sdl_units(w), units_h = sdl_units(h);
        SDL_SetWindowSize(window, units_w, units_h);
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, units_w, units_h);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        // Made the desktop's size first, as at the start: where no window manager answers the request
        // for full screen (none runs, or it has failed), the picture still fills the screen whole.
        if (views.desktop_w > 0) {
            SDL_SetWindowSize(window, sdl_units(views.desktop_w), sdl_units(views.desktop_h));
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        SDL_SetWindowFullscreen(window,
                                desktop_too_small ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_SetWindowGrab(window, SDL_TRUE);
    }
    window_unbound();
    windowed = window_mode;
}

// F11 or Alt+Enter: the other mode; the picture is drawn again once the window has its new size.
void sdl_switch() {
    sdl_set_mode(!windowed);
    switch_pending = true;
    switch_asked_at = sdl_elapsed_ms();
}

// F10: the other view, kept for the next game; a window takes the new picture's size.
void sdl_switch_view() {
    window_view_switch(&views);
    if (windowed) sdl_set_mode(true);
    sdl_take_surface();
}

void sdl_check_switch() {
    if (!switch_pending || sdl_elapsed_ms() - switch_asked_at < SWITCH_DEADLINE_MS) return;
    switch_pending = false;
    sdl_set_mode(!windowed);
}

// The cursor keys, from the cursor block, or from the numeric pad without Num Lock.
int sdl_cursor_key(const SDL_Keysym &key) {
    bool pad_moves = (key.mod & KMOD_NUM) == 0;
    switch (key.sym) {
    case SDLK_UP: return HW_KEY_UP;
    case SDLK_DOWN: return HW_KEY_DOWN;
    case SDLK_LEFT: return HW_KEY_LEFT;
    case SDLK_RIGHT: return HW_KEY_RIGHT;
    case SDLK_HOME: return HW_KEY_HOME;
    case SDLK_END: return HW_KEY_END;
    case SDLK_PAGEUP: return HW_KEY_PGUP;
    case SDLK_PAGEDOWN: return HW_KEY_PGDN;
    case SDLK_KP_8: return pad_moves ? HW_KEY_UP : 0;
    case SDLK_KP_2: return pad_moves ? HW_KEY_DOWN : 0;
    case SDLK_KP_4: return pad_moves ? HW_KEY_LEFT : 0;
    case SDLK_KP_6: return pad_moves ? HW_KEY_RIGHT : 0;
    case SDLK_KP_7: return pad_moves ? HW_KEY_HOME : 0;
    case SDLK_KP_1: return pad_moves ? HW_KEY_END : 0;
    case SDLK_KP_9: return pad_moves ? HW_KEY_PGUP : 0;
    case SDLK_KP_3: return pad_moves ? HW_KEY_PGDN : 0;
    default: return 0;
    }
}

// A key that brings no text: the control keys by their codes, Ctrl with a letter as its control code,
// the cursor keys and the help key; the printable keys come as text.
int sdl_key_code(const SDL_Keysym &key) {
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return HW_KEY_ENTER;
    case SDLK_BACKSPACE: return HW_KEY_BACKSPACE;
    case SDLK_ESCAPE: return HW_KEY_ESCAPE;
    case SDLK_TAB: return '\t';
    case SDLK_F1: return HW_KEY_F1;
    case SDLK_F2: return HW_KEY_F2;
    case SDLK_F3: return HW_KEY_F3;
    default: break;
    }
    if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a + 1;
    return sdl_cursor_key(key);
}

// The library's key as one of the window's own.
WindowKey sdl_window_key(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return WINDOW_KEY_ENTER;
    case SDLK_F4: return WINDOW_KEY_F4;
    case SDLK_F10: return WINDOW_KEY_F10;
    case SDLK_F11: return WINDOW_KEY_F11;
    default: return WINDOW_KEY_OTHER;
    }
}

void sdl_on_key(const SDL_KeyboardEvent &event) {
    const SDL_Keysym &key = event.keysym;
    WindowAction action = window_key_action(sdl_window_key(key.sym), (key.mod & KMOD_ALT) != 0);
    // Each press acts once; a key held down does not go on switching.
    if (action != WINDOW_ACTION_NONE && event.repeat) return;
    switch (action) {
    case WINDOW_ACTION_MODE: sdl_switch(); break;
    case WINDOW_ACTION_VIEW: sdl_switch_view(); break;
    case WINDOW_ACTION_CLOSE: hw_request_stop(SIGINT); break;
    case WINDOW_ACTION_NONE: sdl_push_key(sdl_key_code(key)); break;
    }
}

void sdl_on_text(const char *text) {
    for (const char *c = text; *c; c++)
        if (*c >= ' ' && *c <= '~') sdl_push_key(*c);
}

// The directions all the controllers hold: their direction pads and left sticks.
void sdl_pads_aim() {
    int aim = 0;
    for (int i = 0; i < pad_count; i++)
        aim |= pads[i].dpad | pad_stick_aim(pads[i].stick_x, pads[i].stick_y);
    sdl_push_key(pad_aim(&pad_keys, aim, sdl_clock_now()));
}

Pad *sdl_find_pad(SDL_JoystickID id) {
    for (int i = 0; i < pad_count; i++)
        if (pads[i].id == id) return &pads[i];
    return nullptr;
}

void sdl_pad_added(int device) {
    if (pad_count >= PADS_MAX) return;
    SDL_GameController *controller = SDL_GameControllerOpen(device);
    if (!controller) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (sdl_find_pad(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    pads[pad_count++] = {controller, id, 0, 0, 0};
}

// A controller pulled out lets go of what it held; what it was pushing makes no step.
void sdl_pad_removed(SDL_JoystickID id) {
    Pad *pad = sdl_find_pad(id);
    if (!pad) return;
    SDL_GameControllerClose(pad->controller);
    *pad = pads[--pad_count];
    int aim = 0;
    for (int i = 0; i < pad_count; i++)
        aim |= pads[i].dpad | pad_stick_aim(pads[i].stick_x, pads[i].stick_y);
    pad_aim(&pad_keys, aim, sdl_clock_now());
}

int sdl_dpad_bit(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PAD_RIGHT;
    default: return 0;
    }
}

void sdl_on_pad_button(const SDL_ControllerButtonEvent &event) {
    Pad *pad = sdl_find_pad(event.which);
    if (!pad) return;
    bool down = event.state == SDL_PRESSED;
    if (int bit = sdl_dpad_bit(event.button)) {
        pad->dpad = down ? pad->dpad | bit : pad->dpad & ~bit;
        sdl_pads_aim();
        return;
    }
    if (!down) return;
    switch (event.button) {
    case SDL_CONTROLLER_BUTTON_A: sdl_push_key(pad_press(&pad_keys, PAD_FACE_BOTTOM)); break;
    case SDL_CONTROLLER_BUTTON_B: sdl_push_key(pad_press(&pad_keys, PAD_FACE_RIGHT)); break;
    case SDL_CONTROLLER_BUTTON_X: sdl_push_key(pad_press(&pad_keys, PAD_FACE_LEFT)); break;
    case SDL_CONTROLLER_BUTTON_Y: sdl_push_key(pad_press(&pad_keys, PAD_FACE_TOP)); break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: pad_press(&pad_keys, PAD_SHOULDER_LEFT); break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: pad_press(&pad_keys, PAD_SHOULDER_RIGHT); break;
    // The overlays: Back the help (F1), Start the message log (F2), a press of the right stick the look
    // (F3).
    case SDL_CONTROLLER_BUTTON_BACK: sdl_push_key(HW_KEY_F1); break;
    case SDL_CONTROLLER_BUTTON_START: sdl_push_key(HW_KEY_F2); break;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: sdl_push_key(HW_KEY_F3); break;
    default: break;
    }
}

void sdl_on_pad_axis(const SDL_ControllerAxisEvent &event) {
    Pad *pad = sdl_find_pad(event.which);
    if (!pad) return;
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->stick_x = event.value;
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->stick_y = event.value;
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTX || event.axis == SDL_CONTROLLER_AXIS_LEFTY) sdl_pads_aim();
}

void sdl_on_window(const SDL_WindowEvent &event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // The close button ends the game like Ctrl-C.
        hw_request_stop(SIGINT);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        switch_pending = false;
        sdl_take_surface();
        break;
    case SDL_WINDOWEVENT_EXPOSED: clear_wanted = true; break;
    default: break;
    }
}

void sdl_handle(const SDL_Event &event) {
    switch (event.type) {
    case SDL_KEYDOWN: sdl_on_key(event.key); break;
    case SDL_TEXTINPUT: sdl_on_text(event.text.text); break;
    case SDL_WINDOWEVENT: sdl_on_window(event.window); break;
    // The desktop asked the game to quit: as the close button.
    case SDL_QUIT: hw_request_stop(SIGINT); break;
    case SDL_CONTROLLERDEVICEADDED: sdl_pad_added(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: sdl_pad_removed(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: sdl_on_pad_button(event.cbutton); break;
    case SDL_CONTROLLERAXISMOTION: sdl_on_pad_axis(event.caxis); break;
    default: break;
    }
}

// What every poll, clock reading and wait first does.
void sdl_service() {
    sdl_check_stop();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        sdl_handle(event);
    sdl_check_stop();
    sdl_push_key(pad_tick(&pad_keys, sdl_clock_now()));
    sdl_check_switch();
    sdl_flush();
}

bool sdl_decline() {
    sdl_shut_down();
    watchdog_stop();
    return false;
}

// The library and the watchdog, with their threads.
bool sdl_start_library(bool may_decline) {
    clock_gettime(CLOCK_MONOTONIC, &started);
    // The game's own handlers keep the stop signals' meaning; a game's screen stays on when it loses
    // the focus; full screen holds the keyboard too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, TITLE);
    // Only the drivers that show a screen, unless the player names one: the library would otherwise
    // take its drawing-to-nowhere driver for a display. Wayland needs its runtime directory, without
    // which its library complains on the terminal the game is about to fall back to.
    if (!std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER,
                    std::getenv("XDG_RUNTIME_DIR") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    // Started while the stop signals are blocked, as the library's threads are: they stay the game's,
    // and the watchdog reads those that come while the library may wait for a display that never
    // answers (caught, not left ignored as a shell leaves them for a game started in the background).
    hw_catch_stop_signals();
    if (!watchdog_start()) {
        if (may_decline) return false;
        std::fprintf(stderr, "The Durnak could not start: no thread to watch the display with.\n");
        hw_report_and_exit(__LINE__, "io_sdl");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (may_decline) return sdl_decline();
        sdl_fail_start(__LINE__, "needs a graphics display: the graphics library could not start", true);
    }
    // On X11 the window's pixels are the display's own, and a copy sends only the rectangles that
    // changed; the library would otherwise go through a renderer of its own that sends the whole
    // picture each time (in software where there is no graphics card: a third of a second to start).
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Xlib answers a lost display by calling exit() from inside the library.
    window_guard_arm();
    // No controller support is no reason not to play.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
}

// The window, full screen, and what it shows.
bool sdl_open_window(bool may_decline) {
    // Full screen at the desktop's own size, made that size from the start for a desktop without a window
    // manager to make it so; its size in the display's pixels is known once the window is there.
    window_view_start(&views);
    SDL_DisplayMode desktop;
    bool desktop_known = SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0;
    int w = desktop_known ? desktop.w : PIXELS_W, h = desktop_known ? desktop.h : PIXELS_H;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_bound("show its window", __LINE__, "io_sdl");
    window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    window_unbound();
    if (!window) {
        if (may_decline) return sdl_decline();
        sdl_fail_start(__LINE__, "needs a graphics display: the window could not be made", true);
    }
    // Without a renderer the library's window pixels still show the picture, enlarged by the compositor.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) renderer = SDL_CreateRenderer(window, -1, 0);
    if (desktop_known) sdl_take_desktop(desktop.w, desktop.h);
    if (SDL_Surface *icon = sdl_make_icon()) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    windowed = false;
    SDL_SetWindowGrab(window, SDL_TRUE);
    SDL_StartTextInput();
    pad_reset(&pad_keys);
    data_dir_load_files();
    // With the palette the data files leave.
    sdl_take_surface();
    return true;
}

bool sdl_init(bool may_decline) {
    // The stop signals are the game's before the window is made, which a window manager may never show.
    return window_start_library(sdl_start_library, may_decline) && sdl_open_window(may_decline);
}

void sdl_term() {
    sdl_shut_down();
}

[[noreturn]] void sdl_fatal(int line, const char *module) {
    sdl_shut_down();
    hw_report_and_exit(line, module);
}

int sdl_poll_key() {
    sdl_service();
    int key = key_ring_take(&keys);
    return key <= 255 ? std::toupper(key) : key;
}

int32_t sdl_clock() {
    sdl_service();
    return sdl_clock_now();
}

// Sleeps in the library until an event, or until the clock reaches the end of the time, a held
// direction's next step or a switch's deadline.
void sdl_wait(int32_t ms, bool wake_on_key) {
    sdl_service();
    if (wake_on_key && key_ring_waiting(&keys)) return;
    int32_t timeout = IDLE_SLICE_MS;
    if (ms >= 0) timeout = ms - static_cast<int32_t>(sdl_elapsed_ms() % 10);
    int32_t step_due = pad_due_in(&pad_keys, sdl_clock_now());
    if (step_due >= 0 && step_due < timeout) timeout = step_due;
    if (switch_pending) {
        int64_t left = switch_asked_at + SWITCH_DEADLINE_MS - sdl_elapsed_ms();
        if (left < timeout) timeout = static_cast<int32_t>(left);
    }
    if (timeout < 0) timeout = 0;
    if (pad_count > 0) {
        if (timeout > PAD_POLL_MS) timeout = PAD_POLL_MS;
        timespec pause = {0, timeout * 1000000L};
        nanosleep(&pause, nullptr);
    } else if (timeout > 0) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout)) sdl_handle(event);
    }
    sdl_service();
}

void sdl_offer_wait(const HwWait *wait) {
    pad_offer(&pad_keys, wait->keys);
}

// The aside goes into the window's title, outside the picture. On X11 the library converts the title
// through the C library's locale, which the game leaves as "C": there a title beyond ASCII would reach
// the window manager garbled, or not at all, so the conversion is made in a UTF-8 locale, and the
// game's put back at once.
void sdl_aside(const char *text) {
    if (!window) return;
    char title[WINDOW_TITLE_MAX];
    window_title(text, false, title, sizeof title);
    std::string kept = std::setlocale(LC_CTYPE, nullptr);
    bool switched = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0 &&
                    std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(window, title);
    if (switched) std::setlocale(LC_CTYPE, kept.c_str());
}

} // namespace

const HwBackend SDL_BACKEND = {
    sdl_init,
    sdl_term,
    sdl_poll_key,
    sdl_clock,
    window_draw_cell,
    sdl_fatal,
    hw_wall_clock_seed,
    sdl_wait,
    window_draw_row,
    sdl_offer_wait,
    nullptr,
    // F10, F11 and Alt+Enter, and a game controller.
    HW_FEATURES_SDL,
    sdl_aside,
};
