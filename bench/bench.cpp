// durnak-bench: times the waits and full-screen redraws of the game on a chosen back end, the window
// (when built with it) or the headless one with its pixels drawn; one "name<TAB>value<TAB>unit" a line.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "game/player.h"
#include "io/hw.h"
#include "io/io.h"
#include "io/io_headless.h"
#include "scenes/class.h"
#ifdef BENCH_WINDOW
#include "io/io_alleg.h"
#endif

namespace {

enum { WAIT_RUNS = 5, REDRAW_RUNS = 30, WARM_UP_RUNS = 3 };

double now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void report(const std::string &name, double value, const char *unit) {
    std::printf("%s\t%.2f\t%s\n", name.c_str(), value, unit);
    std::fflush(stdout);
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

// ---- The window at its largest factor: a full copy and a switch to the window and back ----
#ifdef BENCH_WINDOW
void time_scaled_window() {
    GameRecord record;
    player_create(4, &record);
    std::strcpy(record.name, "Bench");
    player_redraw(&record);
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
// ---- end of the window at its largest factor ----

} // namespace

int main(int argc, char **argv) {
    bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    bool scaled = argc > 1 && std::strcmp(argv[1], "--window-scaled") == 0;
#ifdef BENCH_WINDOW
    if (scaled) {
        hw_select(&ALLEGRO_BACKEND);
        io_init();
        time_scaled_window();
        io_term();
        return 0;
    }
#endif
#ifndef BENCH_WINDOW
    if (window || scaled) {
        std::fprintf(stderr, "durnak-bench: built without the window\n");
        return 77;
    }
#endif
    if (!window && !headless) {
        std::fprintf(stderr, "usage: durnak-bench --window | --window-scaled | --headless DATA_DIR\n");
        return 2;
    }
    if (headless) {
        if (argc > 2) headless_set_data_dir(argv[2]);
        headless_set_pixels(true);
        hw_select(&HEADLESS_BACKEND);
    }
#ifdef BENCH_WINDOW
    if (window) hw_select(&ALLEGRO_BACKEND);
#endif
    io_init();
    if (window) {
        // Nobody types: each wait runs its whole course on the real clock.
        report_range("io_wait_key(1500), no key", [] { io_wait_key(1500); });
        report_range("message of 200 units", [] { player_message("Two hundred units", 200); });
    }
    time_redraws(window ? "window" : "headless, pixels on");
    io_term();
    return 0;
}
