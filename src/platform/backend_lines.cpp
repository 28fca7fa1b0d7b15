// The terminal in plain lines, for a screen reader or a braille display: what the game shows said as
// lines of text (platform/narration), keys read byte by byte through the terminal's own sequences
// (platform/term_keys), no cursor movement, no colours, no curses.
#include "platform/backend_lines.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/data_dir.h"
#include "platform/narration.h"
#include "platform/term_keys.h"

namespace {

enum {
    // Long enough for a cursor key's sequence to arrive whole over a slow line (as in the terminal's
    // other back end).
    ESCAPE_WAIT_MS = 100,
    SEQUENCE_MAX = 16,
};

bool started = false;
bool terminal_settings_kept = false;
struct termios terminal_before;

// Bytes read from the terminal and not yet made into keys.
std::string input;
bool input_ended = false;

std::chrono::steady_clock::time_point clock_start;
int64_t last_clock_ms = 0;

void lines_say(const NarrationLine *line) {
    std::fputs(line->text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void lines_restore_terminal() {
    if (terminal_settings_kept) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before);
    terminal_settings_kept = false;
}

void lines_shutdown() {
    if (!started) return;
    started = false;
    std::fflush(stdout);
    lines_restore_terminal();
}

// A stop signal or a lost terminal: the terminal's settings come back and the game ends where it stands.
void lines_check_stop() {
    int number = hw_stop_signal();
    if (number == 0) return;
    lines_shutdown();
    _exit(128 + number);
}

// Keys one at a time, as typed, not echoed; Ctrl-C and Ctrl-\ still send their signals, and the line ends
// that the terminal adds to the output stay as they were.
void lines_take_terminal() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &terminal_before) != 0) return;
    struct termios raw = terminal_before;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminal_settings_kept = true;
}

// Sleeps until input comes (with wake_on_key), a stop signal comes or timeout_ms have passed (< 0: no
// limit). The stop signals stay blocked from the test of their flag to the moment ppoll() waits, so that
// none slips in between. Input that has ended, or a terminal gone, ends the game as a hang-up would.
void lines_block(int64_t timeout_ms, bool wake_on_key) {
    sigset_t stops, before;
    sigemptyset(&stops);
    hw_add_stop_signals(&stops);
    sigprocmask(SIG_BLOCK, &stops, &before);
    if (hw_stop_signal() == 0) {
        struct pollfd in = {STDIN_FILENO, static_cast<short>(wake_on_key && !input_ended ? POLLIN : 0), 0};
        struct timespec limit = {static_cast<time_t>(timeout_ms / 1000),
                                 static_cast<long>(timeout_ms % 1000) * 1000000};
        if (ppoll(&in, 1, timeout_ms < 0 ? nullptr : &limit, &before) > 0 &&
            (in.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(in.revents & POLLIN))
            hw_request_stop(SIGHUP);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Reads what the terminal has for us, waiting up to wait_ms for it; false if nothing came.
bool lines_read_input(int wait_ms) {
    if (input_ended) return false;
    struct pollfd in = {STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, wait_ms) <= 0 || !(in.revents & (POLLIN | POLLHUP))) return false;
    char bytes[64];
    ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
        input.append(bytes, static_cast<size_t>(count));
        return true;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Nothing more will come: the game cannot go on without its keys.
        input_ended = true;
        hw_request_stop(SIGHUP);
    }
    return false;
}

int lines_next_byte(int wait_ms) {
    if (input.empty() && !lines_read_input(wait_ms)) return -1;
    int byte = static_cast<unsigned char>(input[0]);
    input.erase(0, 1);
    return byte;
}

// After Escape: the rest of a sequence read whole so that none of its bytes reach the game; the cursor and
// keypad keys and F1-F3 among them are those keys, anything else is dropped as an extended key. Escape
// alone is the key 27.
int lines_after_escape() {
    int byte = lines_next_byte(ESCAPE_WAIT_MS);
    if (byte < 0) return HW_KEY_ESCAPE;
    char text[SEQUENCE_MAX + 1];
    size_t length = 0;
    bool whole = true;
    text[length++] = static_cast<char>(byte);
    if (byte == 'O' || byte == '[') {
        // ESC O takes one byte more; after ESC [, parameters and intermediates run up to a final byte
        // from '@' to '~' (the Linux console's ESC [ [ A for F1 takes one more after its second '[').
        do {
            byte = lines_next_byte(ESCAPE_WAIT_MS);
            if (byte < 0) return 0;
            if (length < SEQUENCE_MAX)
                text[length++] = static_cast<char>(byte);
            else
                whole = false;
        } while (text[0] == '[' && (byte < '@' || byte > '~' || (length == 2 && byte == '[')));
    }
    text[length] = '\0';
    return whole ? term_sequence_key(text) : 0;
}

bool lines_init(bool) {
    data_dir_load_files();
    input.clear();
    input_ended = false;
    lines_take_terminal();
    started = true;
    hw_catch_stop_signals();
    narration_start(lines_say);
    last_clock_ms = 0;
    clock_start = std::chrono::steady_clock::now();
    return true;
}

void lines_term() {
    narration_idle();
    lines_shutdown();
}

[[noreturn]] void lines_fatal(int line, const char *module) {
    lines_shutdown();
    hw_report_and_exit(line, module);
}

int lines_poll_key() {
    lines_check_stop();
    narration_poll();
    int byte = lines_next_byte(0);
    if (byte < 0) return 0;
    if (byte == HW_KEY_ESCAPE) return lines_after_escape();
    if (byte == '\n' || byte == '\r') return HW_KEY_ENTER;
    if (byte == 127) return HW_KEY_BACKSPACE;
    // Only a-z: the locale must not change what a key means to the game.
    if (byte >= 'a' && byte <= 'z') return byte - 'a' + 'A';
    return byte;
}

int64_t lines_running_ms() {
    auto since = std::chrono::steady_clock::now() - clock_start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

int32_t lines_clock() {
    lines_check_stop();
    narration_clock_read();
    last_clock_ms = lines_running_ms() / 10 * 10;
    return static_cast<int32_t>(static_cast<uint32_t>(last_clock_ms));
}

void lines_draw_row(int x, int y, int count, const uint8_t *, const uint8_t *glyphs) {
    narration_cells(x, y, count, glyphs);
}

void lines_draw_cell(int x, int y, int, int glyph) {
    uint8_t byte = static_cast<uint8_t>(glyph);
    narration_cells(x, y, 1, &byte);
}

// Between polls that found no key: what stands is said, then a sleep until a key, a stop, or the clock's
// step onto the last reading + ms, the deadline its caller counts from that reading.
void lines_wait(int32_t ms, bool wake_on_key) {
    lines_check_stop();
    narration_idle();
    if (wake_on_key && !input.empty()) return;
    int64_t timeout_ms = -1;
    if (ms >= 0) {
        timeout_ms = (last_clock_ms + ms + 9) / 10 * 10 - lines_running_ms();
        if (timeout_ms < 0) timeout_ms = 0;
        if (timeout_ms > ms) timeout_ms = ms;
    }
    lines_block(timeout_ms, wake_on_key);
    lines_check_stop();
}

void lines_offer_wait(const HwWait *wait) {
    narration_wait(wait);
}

void lines_overlay_shown(int overlay) {
    narration_overlay(overlay);
}

// A line of the program's own (a replay's speed and pause), said as any other.
void lines_aside(const char *text) {
    if (!text || !*text) return;
    NarrationLine line = {text, NARRATION_TEXT, false};
    lines_say(&line);
}

} // namespace

const HwBackend LINES_BACKEND = {
    lines_init,
    lines_term,
    lines_poll_key,
    lines_clock,
    lines_draw_cell,
    lines_fatal,
    hw_wall_clock_seed,
    lines_wait,
    lines_draw_row,
    lines_offer_wait,
    lines_overlay_shown,
    // Nothing beyond the game's keys, as in the terminal.
    HW_FEATURES_TERMINAL,
    // A line of its own.
    lines_aside,
};
