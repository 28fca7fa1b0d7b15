// durnak-headless: the game run on the headless back end, driven by a key script.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "game/main.h"
#include "game/slot_replay.h"
#include "io/io.h"
#include "io/io_overlay.h"
#include "platform/backend_headless.h"
#include "platform/data_dir.h"
#include "platform/number_arg.h"
#include "platform/palette.h"
#include "platform/pixels.h"
#include "platform/recording.h"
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
    std::exit(2);
}

const char USAGE[] = "usage: durnak-headless [--clock N] [--screen FILE] [--record FILE] [--png FILE]\n"
                     "                      [--palette NAME] [--text FILE] [--text-ascii FILE]\n"
                     "                      [--recording-out FILE] SCRIPT\n"
                     "       durnak-headless [--screen FILE] [--record FILE] [--png FILE] [--palette NAME]\n"
                     "                      [--text FILE] [--text-ascii FILE] --replay RECORDING\n"
                     "       durnak-headless --help | --version\n";

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "durnak-headless: %s\n", why);
    std::fputs(USAGE, stderr);
    std::exit(2);
}

void print_help() {
    std::fputs(USAGE, stdout);
    std::fputs("Runs The Durnak without a window, its keys read from SCRIPT (\"-\": standard input),\n"
               "with FONT.PCX, GRAPHICS.BIN and the save slots of the current directory.\n"
               "\n"
               "  --clock N             the seed clock's first reading (0 to 4294967295; default 1)\n"
               "  --screen FILE         the cells at the end: glyph/colour, 40 a line, 28 lines\n"
               "  --record FILE         the game record at the end, as a save slot holds it\n"
               "  --png FILE            the picture at the end, 640x480\n"
               "  --text FILE           the screen at the end as a UTF-8 terminal shows it\n"
               "  --text-ascii FILE     the same with ASCII symbols\n"
               "  --palette NAME        draw the --png picture with the palette NAME: default,\n"
               "                        high-contrast or deuteranopia\n"
               "  --recording-out FILE  the run written as a recording too\n"
               "  --replay RECORDING    play a recording instead of a script; no slot is read\n"
               "  --help                show this help and exit\n"
               "  --version             show the version and exit\n"
               "\n"
               "SCRIPT holds tokens separated by white space, '#' to the end of a line a comment:\n"
               "a printable character, SPACE, ENTER, BACKSPACE, ESC, HASH, EXT (an extended key),\n"
               "UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, F1 (the help) and TIMEOUT (no key\n"
               "until the timed wait runs out).\n"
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
    if (!write_outputs() && status == 3) std::exit(2);
}

// The replay's recording, refused whole (status 2) when it cannot be played.
void load_replay(const char *path) {
    ReplayOptions options;
    options.program = "durnak-headless";
    options.on_stop = write_outputs_at_replay_stop;
    if (!slot_replay_begin(path, options)) std::exit(2);
}

// The run written as a recording too; one that cannot be written is reported and the game still runs.
void begin_recording(const char *path) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        recording_out_failed = true;
        output_failed(path);
    }
    RecordingOptions options;
    options.program = "durnak-headless";
    options.fd = fd;
    options.header = recording_header(GAME_VERSION_LINE, data_dir_fingerprint());
    options.now_ms = headless_ms_now;
    recording_begin(options);
}

// The whole script, from a regular file or standard input ("-"); false with errno set when it cannot be
// read (a directory among them).
bool read_script(const char *path, std::string *text) {
    bool from_stdin = std::strcmp(path, "-") == 0;
    std::FILE *file = from_stdin ? stdin : std::fopen(path, "rb");
    if (!file) return false;
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        if (!from_stdin) std::fclose(file);
        errno = EISDIR;
        return false;
    }
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, got);
    int read_error = std::ferror(file) ? errno : 0;
    if (!from_stdin) std::fclose(file);
    errno = read_error;
    return read_error == 0;
}

} // namespace

int main(int argc, char **argv) {
    std_output_reserve();
    uint32_t clock_start = 1;
    const char *script_path = nullptr;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        print_help();
        return std_output_status("durnak-headless", 0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", GAME_VERSION_LINE);
        return std_output_status("durnak-headless", 0);
    }
    const char *replay_path = nullptr;
    bool clock_given = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool takes_value = arg == "--clock" || arg == "--screen" || arg == "--record" || arg == "--png" ||
                           arg == "--text" || arg == "--text-ascii" || arg == "--recording-out" ||
                           arg == "--replay" || arg == "--palette";
        if (takes_value) {
            if (i + 1 >= argc) usage(("missing value for " + arg).c_str());
            const char *value = argv[++i];
            if (arg == "--clock" && !number_arg_u32(value, &clock_start))
                usage("--clock takes 0 to 4294967295");
            if (arg == "--clock") clock_given = true;
            if (arg == "--recording-out") recording_out_path = value;
            if (arg == "--replay") replay_path = value;
            if (arg == "--screen") screen_path = value;
            if (arg == "--record") record_path = value;
            if (arg == "--png") png_path = value;
            if (arg == "--text") text_path = value;
            if (arg == "--text-ascii") ascii_text_path = value;
            if (arg == "--palette") {
                Palette palette = PALETTE_DEFAULT;
                if (!palette_by_name(value, &palette)) usage(("--palette takes " + palette_names()).c_str());
                palette_choose(palette);
            }
        } else if (!script_path && (arg == "-" || arg.compare(0, 2, "--") != 0)) {
            script_path = argv[i];
        } else {
            usage(("unexpected argument " + arg).c_str());
        }
    }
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
        std::string text;
        if (!read_script(script_path, &text)) {
            std::fprintf(stderr, "durnak-headless: cannot read script %s: %s\n", script_path,
                         std::strerror(errno));
            return 2;
        }
        std::string error;
        if (!headless_load_script(text, &error)) {
            std::fprintf(stderr, "durnak-headless: %s\n", error.c_str());
            return 2;
        }
    }
    headless_reset_clocks(clock_start);
    headless_set_pixels(png_path != nullptr);
    headless_on_script_end(write_outputs_at_script_end);
    if (recording_out_path) begin_recording(recording_out_path);
    hw_select(&HEADLESS_BACKEND);
    // The exit text lost is the game's failure; the outputs are still written.
    int status = std_output_status("durnak-headless", game_main());
    if (!write_outputs()) return 2;
    return status;
}
