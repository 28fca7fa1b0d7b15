// durnak-bench: times the waits and full-screen redraws of the game on a chosen back end, the window or
// the terminal (when built with them) or the headless one with its pixels drawn, and plays fight-heavy
// games headless; one "name<TAB>value<TAB>unit" a line, on standard output or appended to the file named
// by BENCH_REPORT (the terminal's screen is standard output). Built by bench/run.sh against the current
// tree and against the baseline, so it uses only what both have.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/main.h"
#include "game/player.h"
#include "io/io.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#include "platform/backend_headless.h"
#ifdef BENCH_SHARP
#include "platform/pixels.h"
#include "platform/scale.h"
#endif
#include "scenes/class.h"
#ifdef BENCH_WINDOW
#include "io/io_alleg.h"
#include "platform/backend_term.h"
#endif

namespace {

enum { WAIT_RUNS = 5, REDRAW_RUNS = 30, WARM_UP_RUNS = 3 };

double now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::FILE *report_to = nullptr;

std::FILE *report_file() {
    std::FILE *&file = report_to;
    if (!file) {
        const char *path = std::getenv("BENCH_REPORT");
        file = path ? std::fopen(path, "a") : stdout;
        if (!file) file = stderr;
    }
    return file;
}

void report(const std::string &name, double value, const char *unit) {
    std::fprintf(report_file(), "%s\t%.2f\t%s\n", name.c_str(), value, unit);
    std::fflush(report_file());
}

// The fastest and the slowest of a few runs: the goal is a window, not an average.
template <typename Step> void report_range(const char *name, Step step) {
    double fastest = 1e9, slowest = 0;
    for (int i = 0; i < WAIT_RUNS; i++) {
        double start = now_ms();
        step();
        double took = now_ms() - start;
        if (took < fastest) fastest = took;
        if (took > slowest) slowest = took;
    }
    report(std::string(name) + ", fastest", fastest, "ms");
    report(std::string(name) + ", slowest", slowest, "ms");
}

template <typename Step> double mean_ms(int runs, Step step) {
    for (int i = 0; i < WARM_UP_RUNS; i++)
        step();
    double start = now_ms();
    for (int i = 0; i < runs; i++)
        step();
    return (now_ms() - start) / runs;
}

const struct {
    int kind;
    const char *name;
} SCENES[] = {{KIND_OVERLAND, "overland"}, {KIND_WOODS, "woods"}, {KIND_SWAMP, "swamp"},
              {KIND_TOWER, "tower"},       {KIND_LAIR, "lair"},   {KIND_TEMPLE, "temple"}};

void time_redraws(const char *target) {
    GameRecord record;
    player_create(4, &record);
    std::strcpy(record.name, "Bench");
    for (const auto &scene : SCENES) {
        record.scene_index = 0;
        if (scene.kind != KIND_OVERLAND) {
            record.scenes[1] = {20, 9, scene.kind, 4242 + scene.kind, GLYPH_BLANK, COLOUR_WHITE};
            record.scene_index = 1;
        }
        double ms = mean_ms(REDRAW_RUNS, [&] {
            player_redraw(&record);
            class_message(MSG_SHOW, &record, nullptr);
            // The window copies what changed to its screen at its next clock reading.
            io_clock();
        });
        report(std::string("redraw ") + scene.name + " (" + target + ")", ms, "ms");
    }
}

// ---- Fight-heavy games: a Barbarian steps from the castle onto open ground, where a monster waits one
// turn in three, strikes at its head, and steps back to be healed; new games until the turns are played.

const char *const FIGHT_ROUND[] = {"9", "H", "H", "H", "H", "H", "H", "1", "N"};
size_t fight_key_index = 0;
long turns_wanted = 0, turns_played = 0;
long fight_keys = 0;

struct TurnsPlayed {};

const char *fight_key() {
    const GameRecord *record = game_live_record();
    if (record && turns_played + record->turns >= turns_wanted) return nullptr;
    if (record) fight_keys += record->in_combat != 0;
    return FIGHT_ROUND[fight_key_index++ % (sizeof FIGHT_ROUND / sizeof FIGHT_ROUND[0])];
}

void play_fights(const char *data_dir, long turns) {
    // Each game's exit text would bury the report.
    if (!std::getenv("BENCH_REPORT")) report_to = fdopen(dup(1), "w");
    if (!std::freopen("/dev/null", "w", stdout)) return;
    if (data_dir) data_dir_use(data_dir);
    headless_set_token_source(fight_key);
    headless_on_script_end([] { throw TurnsPlayed(); });
    hw_select(&HEADLESS_BACKEND);
    turns_wanted = turns;
    double start = now_ms();
    for (uint32_t game = 1; turns_played < turns_wanted; game++) {
        headless_load_script("SPACE N B E N C H ENTER 3", nullptr);
        fight_key_index = 0;
        headless_reset_clocks(game);
        io_reset_grids();
        try {
            game_main();
        } catch (const TurnsPlayed &) {
        }
        if (const GameRecord *record = game_live_record()) turns_played += record->turns;
    }
    double ms = now_ms() - start;
    report("headless fight-heavy turns per second", 1000.0 * turns_played / ms, "turns/s");
    report("  keys given in a fight, per turn", static_cast<double>(fight_keys) / turns_played, "keys");
}

// ---- Clock readings as a message's delay makes them: a text on the message line, then the readings it
// stands for. bench/run.sh counts the instructions inside read_clock under callgrind (the writes of the
// texts are outside it) and divides by the readings.

// About 460 readings over 13 messages in a fight's turn; the message line is row 24 in both trees.
enum { CLOCK_MESSAGES = 1000, CLOCK_READINGS_PER_MESSAGE = 35, MESSAGE_LINE = 24 };

// Not inlined, so that the instruments find it; the readings unrolled, so that the loop costs little.
__attribute__((noinline)) int32_t read_clock(int times) {
    int32_t sum = 0;
    for (int i = 0; i < times; i += 5)
        sum += io_clock() + io_clock() + io_clock() + io_clock() + io_clock();
    return sum;
}

void read_clock_after_messages(const char *data_dir) {
    if (data_dir) data_dir_use(data_dir);
    hw_select(&HEADLESS_BACKEND);
    headless_load_script("", nullptr);
    io_init();
    int32_t sum = 0;
    char text[41];
    for (int n = 0; n < CLOCK_MESSAGES; n++) {
        std::snprintf(text, sizeof text, "%-40.40s", n % 2 ? "Thou hast hit the monster" : "It hits thee");
        io_write(0, MESSAGE_LINE, COLOUR_YELLOW, text);
        sum += read_clock(CLOCK_READINGS_PER_MESSAGE);
    }
    report("clock readings", static_cast<double>(CLOCK_MESSAGES) * CLOCK_READINGS_PER_MESSAGE, "readings");
    io_term();
    if (sum == 1) std::fprintf(stderr, "\n"); // keeps the readings from being left out
}

// A new character's screen, drawn: the picture the redraws below start from.
[[maybe_unused]] void draw_new_character(GameRecord *record) {
    player_create(4, record);
    std::strcpy(record->name, "Bench");
    player_redraw(record);
}

// ---- The window at its largest factor: a full copy and a switch to the window and back ----
// Only with a window of this tree, which the baseline does not have.
#ifdef BENCH_WINDOW_SCALED
void time_scaled_window() {
    GameRecord record;
    draw_new_character(&record);
    io_clock();
    std::string factor = " (full screen, factor " + std::to_string(alleg_factor()) + ")";
    // Cleared and drawn again: every area of the picture is copied, none skipped.
    double ms = mean_ms(REDRAW_RUNS, [&] {
        io_clear_screen();
        player_redraw(&record);
        io_clock();
    });
    report("clear and redraw everything" + factor, ms, "ms");
    // The copy alone: the picture is already drawn, every area of it marked as changed.
    double copy_ms = mean_ms(REDRAW_RUNS, [&] {
        alleg_mark_all_changed();
        io_clock();
    });
    report("copy of the whole picture to the screen" + factor, copy_ms, "ms");
    report_range("switch to the window and back", [] {
        alleg_toggle_window();
        alleg_toggle_window();
    });
}
#endif

// ---- Sharp fit: a full redraw of the picture at 3840x2160 ----
// Only with this tree's scaler, which the baseline does not have.
#ifdef BENCH_SHARP
void time_sharp_fit() {
    GameRecord record;
    draw_new_character(&record);
    ScaleView view;
    scale_view_set(&view, 3840, 2160, SCALE_SHARP);
    std::vector<uint8_t> out(static_cast<size_t>(view.width) * view.height * 4);
    uint8_t rgb[768];
    pixels_palette_rgb(rgb);
    const ScaleFormat format = {16, 8, 0, 0xFF000000u};
    std::vector<double> runs;
    for (int i = 0; i < WARM_UP_RUNS + REDRAW_RUNS; i++) {
        // The view is made again as a change of size would make it: part of the cost.
        double start = now_ms();
        scale_view_set(&view, 3840, 2160, SCALE_SHARP);
        scale_picture(view, pixels_frame(), {0, 0, PIXELS_W - 1, PIXELS_H - 1}, rgb, format, out.data(),
                      view.width * 4);
        if (i >= WARM_UP_RUNS) runs.push_back(now_ms() - start);
    }
    std::sort(runs.begin(), runs.end());
    report("sharp fit, full redraw at 3840x2160, median", runs[runs.size() / 2], "ms");
}
#endif

} // namespace

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "";
    bool window = std::strcmp(mode, "--window") == 0;
    bool terminal = std::strcmp(mode, "--terminal") == 0;
    bool headless = std::strcmp(mode, "--headless") == 0;
    bool scaled = std::strcmp(mode, "--window-scaled") == 0;
#ifdef BENCH_SHARP
    if (std::strcmp(mode, "--sharp") == 0 && argc == 3) {
        data_dir_use(argv[2]);
        headless_set_pixels(true);
        hw_select(&HEADLESS_BACKEND);
        io_init();
        time_sharp_fit();
        io_term();
        return 0;
    }
#endif
    if (std::strcmp(mode, "--clock-readings") == 0 && argc == 3) {
        read_clock_after_messages(argv[2]);
        return 0;
    }
    if (std::strcmp(mode, "--fights") == 0 && argc == 4) {
        play_fights(argv[3], std::atol(argv[2]));
        return 0;
    }
#ifdef BENCH_WINDOW_SCALED
    if (scaled) {
        hw_select(&ALLEGRO_BACKEND);
        io_init();
        time_scaled_window();
        io_term();
        return 0;
    }
#endif
#ifndef BENCH_WINDOW
    if (window || terminal) {
        std::fprintf(stderr, "durnak-bench: built without the window and the terminal\n");
        return 77;
    }
#endif
    if (scaled) {
        std::fprintf(stderr, "durnak-bench: built without the scaled window\n");
        return 77;
    }
    if (!window && !terminal && !headless) {
        std::fprintf(stderr,
                     "usage: durnak-bench --window | --window-scaled | --terminal | --headless DATA_DIR | "
                     "--fights TURNS DATA_DIR | --sharp DATA_DIR | --clock-readings DATA_DIR\n");
        return 2;
    }
    if (headless) {
        if (argc > 2) data_dir_use(argv[2]);
        headless_set_pixels(true);
        hw_select(&HEADLESS_BACKEND);
    }
#ifdef BENCH_WINDOW
    if (window) hw_select(&ALLEGRO_BACKEND);
    if (terminal) hw_select(&TERMINAL_BACKEND);
#endif
    io_init();
    const char *target = window ? "window" : terminal ? "terminal" : "headless, pixels on";
    if (window || terminal) {
        // Nobody types: each wait runs its whole course on the real clock.
        report_range((std::string("io_wait_key(1500), no key, ") + target).c_str(),
                     [] { io_wait_key(1500); });
        report_range((std::string("message of 200 units, ") + target).c_str(),
                     [] { player_message("Two hundred units", 200); });
    }
    if (!terminal) time_redraws(target);
    io_term();
    return 0;
}
