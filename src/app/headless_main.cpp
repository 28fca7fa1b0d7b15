// durnak-headless: the game run on the headless back end, driven by a key script.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/game_recording.h"
#include "app/options.h"
#include "game/main.h"
#include "game/slot_replay.h"
#include "io/io.h"
#include "io/io_overlay.h"
#include "platform/backend_headless.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/palette.h"
#include "platform/pixels.h"
#include "platform/recording.h"
#include "platform/recording_format.h"
#include "platform/std_output.h"
#include "platform/term_symbols.h"

namespace {

const char *screen_path = nullptr;
const char *record_path = nullptr;
const char *png_path = nullptr;
const char *text_path = nullptr;       // as a UTF-8 terminal shows the screen
const char *ascii_text_path = nullptr; // as any other terminal shows it
const char *recording_out_path = nullptr;
bool recording_out_failed = false; // it could not be opened

// Each output reports its own failure: the others are still written.
bool output_failed(const char *path) {
    std::fprintf(stderr, "durnak-headless: cannot write %s: %s\n", path, std::strerror(errno));
    return false;
}

// fclose's verdict counts too: a full disk shows only when the buffer is written.
bool close_output(std::FILE *file, const char *path) {
    bool ok = !std::ferror(file);
    if (std::fclose(file) != 0) ok = false;
    return ok || output_failed(path);
}

bool write_screen(const char *path) {
    std::FILE *file = std::fopen(path, "w");
    if (!file) return output_failed(path);
    for (int y = 0; y < SCREEN_ROWS; y++) {
        for (int x = 0; x < SCREEN_COLS; x++) {
            int colour = 0, glyph = 0;
            io_get(x, y, &colour, &glyph);
            std::fprintf(file, "%s%d/%d", x ? " " : "", glyph, colour);
        }
        std::fputc('\n', file);
    }
    return close_output(file, path);
}

bool write_record(const char *path) {
    const GameRecord *record = game_live_record();
    if (!record) return true;
    std::FILE *file = std::fopen(path, "wb");
    if (!file) return output_failed(path);
    std::fwrite(record, 1, RECORD_SIZE, file);
    return close_output(file, path);
}

// The screen as the terminal back end shows it, by its own symbol code: 28 lines of 80 columns. Unlike
// the screen dump it shows the help where the help stands.
bool write_terminal_text(const char *path, bool unicode) {
    std::FILE *file = std::fopen(path, "w");
    if (!file) return output_failed(path);
    for (int y = 0; y < SCREEN_ROWS; y++) {
        for (int x = 0; x < SCREEN_COLS; x++) {
            int glyph = 0;
            io_shown_cell(x, y, nullptr, &glyph);
            char text[TERM_CELL_TEXT_SIZE];
            term_cell_text(glyph & 255, unicode, text);
            std::fputs(text, file);
        }
        std::fputc('\n', file);
    }
    return close_output(file, path);
}

// False when any of them could not be written.
bool write_outputs() {
    bool ok = true;
    if (screen_path && !write_screen(screen_path)) ok = false;
    if (record_path && !write_record(record_path)) ok = false;
    if (png_path && !pixels_write_png(png_path)) ok = output_failed(png_path);
    if (text_path && !write_terminal_text(text_path, true)) ok = false;
    if (ascii_text_path && !write_terminal_text(ascii_text_path, false)) ok = false;
    if (recording_out_failed || recording_write_failed()) ok = false;
    return ok;
}

// Where the script runs out: the outputs, then status 3, or 2 when an output failed.
void write_outputs_at_script_end() {
    if (write_outputs()) return;
    std::fprintf(stderr, "script ended\n");
    std::exit(EXIT_STATUS_REFUSED);
}

// The features of the back end of that name, for --help-of.
bool features_of(const std::string &name, unsigned *out) {
    static const struct {
        const char *name;
        unsigned features;
    } BACK_ENDS[] = {{"sdl", HW_FEATURES_SDL},
                     {"allegro", HW_FEATURES_ALLEGRO},
                     {"terminal", HW_FEATURES_TERMINAL},
                     {"page", HW_FEATURES_PAGE}};
    for (const auto &back_end : BACK_ENDS)
        if (name == back_end.name) {
            *out = back_end.features;
            return true;
        }
    return false;
}

[[noreturn]] void usage(const std::string &why) {
    std::fprintf(stderr, "durnak-headless: %s\n", why.c_str());
    std::fputs(options_usage(OPTIONS_HEADLESS).c_str(), stderr);
    std::exit(EXIT_STATUS_REFUSED);
}

void print_help() {
    std::fputs(options_usage(OPTIONS_HEADLESS).c_str(), stdout);
    std::fputs("Runs The Durnak without a window, its keys read from SCRIPT (\"-\": standard input),\n"
               "with FONT.PCX, GRAPHICS.BIN and the save slots of the current directory.\n"
               "\n",
               stdout);
    std::fputs(options_help(OPTIONS_HEADLESS).c_str(), stdout);
    std::fputs("\n"
               "SCRIPT holds tokens separated by white space, '#' to the end of a line a comment:\n"
               "a printable character, SPACE, ENTER, BACKSPACE, ESC, HASH, EXT (an extended key),\n"
               "UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, F1, F2, F3 (the help, the message\n"
               "log, the look around) and TIMEOUT (no key until the timed wait runs out).\n"
               "\n"
               "Exit status: the game's (0) when it ended by itself, 3 when the script ran out,\n"
               "2 for a bad script, recording or option or an output that could not be written,\n"
               "1 when the game stopped on an error, 4 when a replay went another way than its\n"
               "recording. See docs/recording-format.md for recordings.\n",
               stdout);
}

// Where a replay stops early: why, the outputs as they stand, then its status (3: 2 when an output failed).
void write_outputs_at_replay_stop(int status, const std::string &why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    if (!write_outputs() && status == EXIT_STATUS_INPUT_ENDED) std::exit(EXIT_STATUS_REFUSED);
}

// The replay's recording, refused whole (status 2) when it cannot be played.
void load_replay(const char *path) {
    ReplayOptions options;
    options.program = "durnak-headless";
    options.on_stop = write_outputs_at_replay_stop;
    if (!slot_replay_begin(path, options)) std::exit(EXIT_STATUS_REFUSED);
}

// The run written as a recording too; one that cannot be written is reported and the game still runs.
void begin_recording(const char *path) {
    GameRecordingSetup setup;
    setup.program = "durnak-headless";
    setup.path = path;
    setup.now_ms = headless_ms_now;
    if (!game_recording_begin(setup)) recording_out_failed = true;
}

// A script is a few bytes a key, as a recording is: anything larger is none.
const size_t SCRIPT_MAX_BYTES = RECORDING_MAX_BYTES;

// The script, from a file or standard input ("-"), read up to its first byte that no token allows (where
// headless_load_script refuses it) and never beyond SCRIPT_MAX_BYTES; false with *why saying what is
// wrong when it cannot be read (a directory among them) or is larger.
bool read_script(const char *path, std::string *text, std::string *why) {
    bool from_stdin = std::strcmp(path, "-") == 0;
    int fd = from_stdin ? 0 : open(path, O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        if (!from_stdin) close(fd);
        *why = std::strerror(EISDIR);
        return false;
    }
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    HeadlessScriptScan scan;
    static char piece[65536];
    bool stopped = false;
    int read_error = 0;
    while (!stopped && text->size() <= SCRIPT_MAX_BYTES) {
        // One byte past the bound tells a script that is too large.
        size_t room = SCRIPT_MAX_BYTES + 1 - text->size();
        ssize_t got = read(fd, piece, std::min(sizeof piece, room));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) read_error = errno;
        if (got <= 0) break;
        text->append(piece, headless_script_scan(&scan, piece, static_cast<size_t>(got), &stopped));
    }
    if (!from_stdin) close(fd);
    if (read_error) {
        *why = std::strerror(read_error);
        return false;
    }
    if (text->size() > SCRIPT_MAX_BYTES) {
        *why = "it is larger than any script (64 MiB)";
        return false;
    }
    return true;
}

// The command line as the table reads it, refused with the usage on the first fault.
void read_options(int argc, char **argv, OptionsParsed *parsed) {
    OptionsVerdict verdict = options_parse(OPTIONS_HEADLESS, argc, argv, parsed);
    std::string argument = verdict.argument ? verdict.argument : "";
    switch (verdict.fault) {
    case OPTIONS_FINE: return;
    case OPTIONS_UNKNOWN:
    case OPTIONS_NOT_ALONE: usage("unexpected argument " + argument);
    case OPTIONS_MISSING_VALUE: usage("missing value for " + argument);
    case OPTIONS_REFUSED_VALUE: usage(argument + verdict.row->refusal);
    }
}

} // namespace

int main(int argc, char **argv) {
    std_output_reserve();
    OptionsParsed options;
    read_options(argc, argv, &options);
    if (options.of[OPTION_HELP].given) {
        print_help();
        return std_output_status("durnak-headless", 0);
    }
    if (options.of[OPTION_VERSION].given) {
        std::printf("%s\n", GAME_VERSION_LINE);
        return std_output_status("durnak-headless", 0);
    }
    uint32_t clock_start = options.of[OPTION_SEED].given ? options.of[OPTION_SEED].number : 1;
    bool clock_given = options.of[OPTION_SEED].given;
    const char *script_path = options.operand;
    const char *replay_path = options.of[OPTION_REPLAY].value;
    recording_out_path = options.of[OPTION_RECORDING_OUT].value;
    screen_path = options.of[OPTION_SCREEN].value;
    record_path = options.of[OPTION_RECORD].value;
    png_path = options.of[OPTION_PNG].value;
    text_path = options.of[OPTION_TEXT].value;
    ascii_text_path = options.of[OPTION_TEXT_ASCII].value;
    if (options.of[OPTION_PALETTE].given) {
        Palette palette = PALETTE_DEFAULT;
        if (!palette_by_name(options.of[OPTION_PALETTE].value, &palette))
            usage(("--palette takes " + palette_names()).c_str());
        palette_choose(palette);
    }
    unsigned features = HEADLESS_BACKEND.features;
    if (options.of[OPTION_HELP_OF].given && !features_of(options.of[OPTION_HELP_OF].value, &features))
        usage("--help-of takes sdl, allegro, terminal or page");
    if (replay_path && script_path) usage("a replay takes no script");
    if (replay_path && (clock_given || recording_out_path))
        usage("a replay takes its seed clock from the recording and writes no recording");
    if (!script_path && !replay_path) usage("no script given");
    // A reader of standard output that has gone must not keep the outputs from being written.
    std::signal(SIGPIPE, SIG_IGN);
    // The runner reads its data files from the current directory alone.
    data_dir_use("");
    if (replay_path) load_replay(replay_path);
    if (script_path) {
        std::string text, why;
        if (!read_script(script_path, &text, &why)) {
            std::fprintf(stderr, "durnak-headless: cannot read script %s: %s\n", script_path, why.c_str());
            return EXIT_STATUS_REFUSED;
        }
        std::string error;
        if (!headless_load_script(text, &error)) {
            std::fprintf(stderr, "durnak-headless: %s\n", error.c_str());
            return EXIT_STATUS_REFUSED;
        }
    }
    headless_reset_clocks(clock_start);
    headless_set_pixels(png_path != nullptr);
    headless_on_script_end(write_outputs_at_script_end);
    if (recording_out_path) begin_recording(recording_out_path);
    // The help lists what works in a back end; the runner shows the SDL2 window's unless told another.
    static HwBackend backend = HEADLESS_BACKEND;
    backend.features = features;
    hw_select(&backend);
    // The exit text lost is the game's failure; the outputs are still written.
    int status = std_output_status("durnak-headless", game_main());
    if (!write_outputs()) return EXIT_STATUS_REFUSED;
    return status;
}
