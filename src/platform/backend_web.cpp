// The browser back end. The page (web/page.js) owns the key queue, web/view.js the canvas, whose space in
// the device's own pixels it gives here (web_view_set): the picture is enlarged for it by the shared
// scaler, as in the windows. The functions declared here come from web/library.js (the slots the page
// keeps reach the game through src/app/web_slots.cpp). Waits suspend the game (Asyncify) and give the
// browser its thread back, so an idle prompt costs next to nothing and a timed one keeps real time. What
// the game shows is also said in words (platform/narration) into the page's live regions, for a screen
// reader.
#include "platform/backend_web.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/data_dir.h"
#include "platform/narration.h"
#include "platform/palette.h"
#include "platform/pixels.h"
#include "platform/scale.h"

extern "C" {
// Suspends the game: ms < 0 waits for a key only; with wake_on_key the first queued key ends the wait.
void web_wait(int32_t ms, int wake_on_key);
int web_poll_key();
int32_t web_clock();
// Shows screen pixels x1..x2, y1..y2 of the enlarged picture (width x height, RGBA) at (x, y) of the space.
void web_present(const uint8_t *pixels, int width, int height, int x, int y, int x1, int y1, int x2, int y2);
// The game has stopped on an error: the page shows what it wrote to standard error.
void web_failed();
// A line for the screen reader (UTF-8); urgent: a question with a time limit, said before anything else.
void web_say(const char *text, int urgent);
}

// The game's directory of slots.
static const char WEB_SAVES_DIR[] = "/saves";

// The part of the picture drawn since the canvas was last brought up to date.
static PixelRect web_dirty = {0, 0, -1, -1};

// The picture enlarged for the canvas (the bytes of ImageData: red, green, blue, alpha), and its colours,
// scaled as the PNG writer scales them, so the canvas shows the runner's very colours.
static ScaleView web_view;
static std::vector<uint8_t> web_screen;
static uint8_t web_rgb[768];
static bool web_started = false;
static const ScaleFormat WEB_FORMAT = {0, 8, 16, 0xFF000000u};

static void web_show_picture() {
    if (web_dirty.x2 < web_dirty.x1 || !web_started) return;
    PixelRect shown = scale_picture(web_view, pixels_frame(), web_dirty, web_rgb, WEB_FORMAT,
                                    web_screen.data(), web_view.width * 4);
    web_present(web_screen.data(), web_view.width, web_view.height, web_view.x, web_view.y, shown.x1,
                shown.y1, shown.x2, shown.y2);
    web_dirty = {0, 0, -1, -1};
}

// Called by the page whenever its space changes (a resize, a zoom, a turn of the phone) or F10 chooses:
// the space in device pixels and the choice (1 sharp fit, 0 the whole factor, -1 the space's default).
// The picture is shown again at once, even while the game waits. Returns 1 when the view asked for is
// sharp fit, for the page's F10 to turn to the other.
extern "C" EMSCRIPTEN_KEEPALIVE int web_view_set(int width, int height, int choice) {
    ScaleMode mode = choice < 0 ? scale_default_mode(width, height) : choice ? SCALE_SHARP : SCALE_WHOLE;
    scale_view_set(&web_view, width, height, mode);
    web_screen.assign(static_cast<size_t>(web_view.width) * web_view.height * 4, 0);
    web_dirty = {0, 0, PIXELS_W - 1, PIXELS_H - 1};
    web_show_picture();
    return mode == SCALE_SHARP ? 1 : 0;
}

// Called by the page's settings (web/settings.js) with a palette's name, before the game starts or while
// it plays: the picture is drawn in it from now on, and shown again in it at once. Returns 0 for a name
// that is no palette's, which changes nothing.
extern "C" EMSCRIPTEN_KEEPALIVE int web_palette_set(const char *name) {
    Palette palette = PALETTE_DEFAULT;
    if (!palette_by_name(name, &palette)) return 0;
    palette_choose(palette);
    pixels_reset_palette();
    pixels_palette_rgb(web_rgb);
    web_dirty = {0, 0, PIXELS_W - 1, PIXELS_H - 1};
    web_show_picture();
    return 1;
}

[[noreturn]] static void web_fatal(int line, const char *module) {
    web_show_picture();
    std::fflush(stdout);
    std::fprintf(stderr, "Error at %d of %s.\n", line, module);
    std::fflush(stderr);
    web_failed();
    // Nothing may run after a fatal error, and leaving would unwind through the suspended page.
    for (;;)
        web_wait(-1, 0);
}

static void web_say_line(const NarrationLine *line) {
    web_say(line->text, line->urgent ? 1 : 0);
}

// The only back end of the page: it never declines.
static bool web_init(bool) {
    // The browser's file system starts with a umask that leaves new files unreadable; a desktop's instead.
    umask(022);
    mkdir(WEB_SAVES_DIR, 0755);
    if (chdir(WEB_SAVES_DIR) != 0) {
        std::fprintf(stderr, "The Durnak could not open its save slots.\n");
        web_fatal(__LINE__, "io_web");
    }
    data_dir_load_files();
    pixels_palette_rgb(web_rgb);
    if (web_view.width == 0) web_view_set(PIXELS_W, PIXELS_H, 0);
    web_started = true;
    narration_start(web_say_line);
    // The rows below the cells are never drawn: they are shown once, black as in the runner's picture.
    web_dirty = {0, 0, PIXELS_W - 1, PIXELS_H - 1};
    return true;
}

static void web_term() {
    narration_idle();
    web_show_picture();
}

// Widens the part to bring up to date by the area a drawing touched.
static void web_touched(PixelRect area) {
    if (area.x2 < area.x1 || area.y2 < area.y1) return;
    if (web_dirty.x2 < web_dirty.x1) {
        web_dirty = area;
        return;
    }
    if (area.x1 < web_dirty.x1) web_dirty.x1 = area.x1;
    if (area.y1 < web_dirty.y1) web_dirty.y1 = area.y1;
    if (area.x2 > web_dirty.x2) web_dirty.x2 = area.x2;
    if (area.y2 > web_dirty.y2) web_dirty.y2 = area.y2;
}

static void web_draw_cell(int x, int y, int colour, int glyph) {
    web_touched(pixels_draw_cell(x, y, colour, glyph));
    uint8_t byte = static_cast<uint8_t>(glyph);
    narration_cells(x, y, 1, &byte);
}

static void web_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    web_touched(pixels_draw_row(x, y, count, colours, glyphs));
    narration_cells(x, y, count, glyphs);
}

// The browser paints only while the game is suspended, so the picture goes to the canvas first.
static void web_wait_for(int32_t ms, bool wake_on_key) {
    narration_idle();
    web_show_picture();
    web_wait(ms, wake_on_key ? 1 : 0);
}

static int web_poll_key_said() {
    narration_poll();
    return web_poll_key();
}

static int32_t web_clock_said() {
    narration_clock_read();
    return web_clock();
}

const HwBackend WEB_BACKEND = {
    web_init,
    web_term,
    web_poll_key_said,
    web_clock_said,
    web_draw_cell,
    web_fatal,
    hw_wall_clock_seed,
    web_wait_for,
    web_draw_row,
    narration_wait,
    narration_overlay,
    // F10, and the touch keys.
    HW_FEATURES_PAGE,
    nullptr,
};
