// The terminal back end: the 40x28 cells as 80x28 terminal cells through curses, keys, clock and signals.
#include "platform/backend_term.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "platform/codes.h"
#include "platform/data_dir.h"
#include "platform/palette.h"
#include "platform/pixels.h"
#include "platform/term_keys.h"
#include "platform/term_symbols.h"

namespace {

enum {
    TERM_COLS_NEEDED = 2 * SCREEN_COLS,
    TERM_ROWS_NEEDED = SCREEN_ROWS,
    // Long enough for a cursor key's sequence to arrive whole over a slow line; the game asks for
    // Escape nowhere, so waiting for the rest of a sequence costs nothing.
    ESCAPE_WAIT_MS = 100,
};

struct Cell {
    int colour;
    int glyph;
};

// What every cell shows, so that the screen can be painted again after a resize.
Cell cells[SCREEN_ROWS][SCREEN_COLS];

bool started = false;
bool unicode = false;
bool bright_colours = false; // tiles in colours 8-15 rather than bold
bool colours = false;
bool dirty = false;
int origin_x = 0, origin_y = 0;

// False once curses may hold input of its own (read with a sequence, or pushed back), which poll()
// on the terminal cannot see; true when its last read found nothing.
bool input_drained = false;
// Set by SIGWINCH: the terminal has a new size, taken at the next poll or clock reading.
volatile std::sig_atomic_t resize_pending = 0;

std::chrono::steady_clock::time_point clock_start;
// Time spent waiting for a larger terminal does not count: a timed prompt must not run out meanwhile.
int64_t paused_ms = 0;
// The last reading of the clock, before the wrap to 32 bits: the one a caller counts a wait from.
int64_t last_clock_ms = 0;

bool term_has_capability(const char *name) {
    const char *text = tigetstr(name);
    return text && text != reinterpret_cast<char *>(-1) && *text;
}

// The game draws on the terminal's other screen when it has one, so the shell's screen comes back.
bool term_has_other_screen() {
    return term_has_capability("rmcup");
}

[[noreturn]] void term_refuse(int line) {
    const char *name = std::getenv("TERM");
    std::fprintf(stderr, "The Durnak has no graphics display and cannot use this terminal (TERM=%s).\n",
                 name ? name : "");
    hw_report_and_exit(line, "io_term");
}

void term_shutdown() {
    if (!started) return;
    started = false;
    // A terminal with no other screen to draw the game on would keep the game's last screen: blank it,
    // so that what follows stands on a clear screen as after the window.
    if (!term_has_other_screen()) {
        attrset(A_NORMAL);
        bkgdset(' ');
        erase();
        refresh();
    }
    endwin();
}

// A stop signal or a lost terminal: the terminal comes back and the game ends where it stands,
// nothing saved.
void term_check_stop() {
    int number = hw_stop_signal();
    if (number == 0) return;
    term_shutdown();
    _exit(128 + number);
}

int term_read() {
    int ch = getch();
    input_drained = ch == ERR;
    return ch;
}

void term_on_resize(int) {
    resize_pending = 1;
}

// Installed before curses starts, which then leaves SIGWINCH to the game: the new size is taken at
// the next poll or clock reading, so that even a message delay shows the resized screen at once.
void term_catch_resize() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = term_on_resize;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

// The signals that a wait must wake for: those that stop the game, and a resize.
void term_wake_signals(sigset_t *set) {
    sigemptyset(set);
    hw_add_stop_signals(set);
    sigaddset(set, SIGWINCH);
}

// Whether the terminal is gone, after ppoll() reported on it: hung up, failing, or "ready" with nothing
// to read (its end of input; curses has read all there was before the wait).
bool term_is_lost(const struct pollfd ends[2]) {
    for (int i = 0; i < 2; i++)
        if (ends[i].revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    int waiting = 0;
    return (ends[0].revents & POLLIN) && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
}

// Sleeps until input comes (with wake_on_key), a signal of the set above comes, the terminal goes
// away or timeout_us microseconds have passed (< 0: no limit). The signals stay blocked from the test of
// their flags to the moment ppoll() starts waiting, so none can slip in between and leave the game
// asleep. A terminal that is gone ends the game as a hang-up would, also when the game ignores
// hang-ups: it must not live on without its terminal.
void term_block(int64_t timeout_us, bool wake_on_key) {
    sigset_t wake, before;
    term_wake_signals(&wake);
    sigprocmask(SIG_BLOCK, &wake, &before);
    if (hw_stop_signal() == 0 && !resize_pending) {
        struct pollfd ends[2] = {{STDIN_FILENO, static_cast<short>(wake_on_key ? POLLIN : 0), 0},
                                 {STDOUT_FILENO, 0, 0}};
        struct timespec limit = {static_cast<time_t>(timeout_us / 1000000),
                                 static_cast<long>(timeout_us % 1000000) * 1000};
        if (ppoll(ends, 2, timeout_us < 0 ? nullptr : &limit, &before) > 0 && term_is_lost(ends))
            hw_request_stop(SIGHUP);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

int64_t term_elapsed_us() {
    auto since = std::chrono::steady_clock::now() - clock_start;
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

int64_t term_elapsed_ms() {
    return term_elapsed_us() / 1000;
}

// The game's clock before its steps of 10 ms: the time since start-up less the pauses.
int64_t term_running_us() {
    return term_elapsed_us() - 1000 * paused_ms;
}

attr_t term_attributes(int colour, bool tile) {
    TerminalColour shown = palette_terminal_colour(palette_chosen(), colour, tile);
    if (!colours) return shown.bright ? A_BOLD : A_NORMAL;
    // Black stays black.
    if (!shown.bright || shown.colour == 0) return COLOR_PAIR(1 + shown.colour);
    if (bright_colours) return COLOR_PAIR(9 + shown.colour);
    return COLOR_PAIR(1 + shown.colour) | A_BOLD;
}

void term_paint(int x, int y) {
    const Cell &cell = cells[y][x];
    char text[TERM_CELL_TEXT_SIZE];
    term_cell_text(cell.glyph, unicode, text);
    attrset(term_attributes(cell.colour, glyph_is_tile(cell.glyph)));
    mvaddstr(origin_y + y, origin_x + 2 * x, text);
    dirty = true;
}

// The program's own line (a replay's speed and pause), on the first spare row under the grid, where the
// terminal has one; never on the grid's rows.
std::string aside_text;

void term_paint_aside() {
    int row = origin_y + TERM_ROWS_NEEDED;
    if (row >= LINES) return;
    attrset(A_NORMAL);
    move(row, 0);
    clrtoeol();
    mvaddnstr(row, origin_x, aside_text.c_str(), COLS - origin_x);
    dirty = true;
}

void term_paint_all() {
    attrset(A_NORMAL);
    erase();
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++)
            term_paint(x, y);
    term_paint_aside();
}

void term_flush() {
    if (!dirty) return;
    dirty = false;
    refresh();
}

bool term_has_room() {
    return COLS >= TERM_COLS_NEEDED && LINES >= TERM_ROWS_NEEDED;
}

void term_show_too_small() {
    static const char *const lines[] = {
        "The Durnak needs a terminal of at least 80 x 28.",
        nullptr, // the size it has
        "Please make it larger; Ctrl-C leaves the game.",
    };
    char size[64];
    std::snprintf(size, sizeof size, "This one is %d x %d.", COLS, LINES);
    attrset(A_NORMAL);
    erase();
    for (int row = 0; row < 3 && row < LINES; row++)
        mvaddnstr(row, 0, lines[row] ? lines[row] : size, COLS);
    refresh();
}

// Takes the terminal's new size after SIGWINCH.
void term_take_new_size() {
    resize_pending = 0;
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    // curses may have queued a KEY_RESIZE of its own; and what the terminal shows now is unknown.
    input_drained = false;
    clearok(curscr, TRUE);
}

// Waits, with the game's clock stopped, until the terminal is large enough; then shows the grid on it.
void term_make_room() {
    if (!term_has_room()) {
        int64_t since = term_elapsed_ms();
        term_show_too_small();
        for (;;) {
            term_check_stop();
            // Keys typed meanwhile answer nothing.
            while (term_read() != ERR) {
            }
            if (resize_pending) {
                term_take_new_size();
                if (term_has_room()) break;
                term_show_too_small();
            }
            term_block(-1, true);
        }
        paused_ms += term_elapsed_ms() - since;
    }
    origin_x = (COLS - TERM_COLS_NEEDED) / 2;
    origin_y = (LINES - TERM_ROWS_NEEDED) / 2;
    term_paint_all();
    term_flush();
}

void term_check_resize() {
    if (!resize_pending) return;
    term_take_new_size();
    term_make_room();
}

void term_start_colours() {
    if (!has_colors() || start_color() == ERR || COLORS < 8 || COLOR_PAIRS < 9) return;
    colours = true;
    bright_colours = COLORS >= 16 && COLOR_PAIRS >= 17;
    for (int i = 0; i < 8; i++) {
        init_pair(static_cast<short>(1 + i), static_cast<short>(i), COLOR_BLACK);
        if (bright_colours) init_pair(static_cast<short>(9 + i), static_cast<short>(i + 8), COLOR_BLACK);
    }
    bkgdset(' ' | COLOR_PAIR(1 + COLOR_WHITE));
}

bool term_init(bool) {
    // The same data files as the window, read before curses takes the terminal so that a
    // complaint about them stays readable.
    data_dir_load_files();
    // Only the character set comes from the environment: number formatting stays as in the window.
    std::setlocale(LC_CTYPE, "");
    unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    term_catch_resize();
    // The terminal's own size wins over LINES and COLUMNS, which a shell may have left stale.
    use_tioctl(TRUE);
    if (!newterm(nullptr, stdout, stdin)) term_refuse(__LINE__);
    started = true;
    // Cells are drawn where they stand: a terminal that cannot move its cursor cannot show the game.
    if (!term_has_capability("cup")) {
        endwin();
        started = false;
        term_refuse(__LINE__);
    }
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(ESCAPE_WAIT_MS);
    // A screen update is never cut short by keys typed meanwhile: a prompt then sleeps on a whole screen.
    typeahead(-1);
    curs_set(0);
    term_start_colours();
    // curses is not safe to call inside a handler: the next poll, clock reading or wait acts on it.
    hw_catch_stop_signals();
    std::memset(cells, 0, sizeof cells);
    paused_ms = 0;
    last_clock_ms = 0;
    input_drained = false;
    clock_start = std::chrono::steady_clock::now();
    term_make_room();
    return true;
}

void term_aside(const char *text) {
    aside_text = text;
    if (!started) return;
    term_paint_aside();
    term_flush();
}

void term_term() {
    aside_text.clear();
    term_flush();
    term_shutdown();
}

[[noreturn]] void term_fatal(int line, const char *module) {
    term_shutdown();
    hw_report_and_exit(line, module);
}

// A key that the terminal's description names beyond the table below, such as the keypad's keys in
// application mode: the sequence the description gives for it says which key it is. Descriptions
// disagree on which keys the keypad's corners and middle (KEY_A1 ... KEY_C3) are (some give the DEC
// layout, where A1 is the 1); only where the sequence does not tell are they where the names put them.
int term_described_key(int ch) {
    char *sequence = keybound(ch, 0);
    int key = sequence && sequence[0] == HW_KEY_ESCAPE ? term_sequence_key(sequence + 1) : 0;
    std::free(sequence);
    if (key != 0) return key;
    switch (ch) {
    case KEY_A1: return '7';
    case KEY_A3: return '9';
    case KEY_B2: return '5';
    case KEY_C1: return '1';
    case KEY_C3: return '3';
    default: return 0;
    }
}

// The keys that curses knows from the terminal's description; function keys but F1-F3 and the rest are
// extended keys (0).
int term_curses_key(int ch) {
    switch (ch) {
    case KEY_F(1): return HW_KEY_F1;
    case KEY_F(2): return HW_KEY_F2;
    case KEY_F(3): return HW_KEY_F3;
    case KEY_BACKSPACE: return HW_KEY_BACKSPACE;
    case KEY_ENTER: return HW_KEY_ENTER;
    case KEY_UP: return HW_KEY_UP;
    case KEY_DOWN: return HW_KEY_DOWN;
    case KEY_LEFT: return HW_KEY_LEFT;
    case KEY_RIGHT: return HW_KEY_RIGHT;
    case KEY_HOME: return HW_KEY_HOME;
    case KEY_END: return HW_KEY_END;
    case KEY_PPAGE: return HW_KEY_PGUP;
    case KEY_NPAGE: return HW_KEY_PGDN;
    default: return term_described_key(ch);
    }
}

// After Escape: the rest of a sequence that curses did not know as a key, read whole so that none of
// its bytes reach the game; the cursor and keypad keys among them are those keys, anything else is
// dropped like an extended key. Escape alone is the key 27.
int term_after_escape() {
    int ch = term_read();
    if (ch == ERR) return HW_KEY_ESCAPE;
    if (ch >= KEY_MIN) {
        ungetch(ch);
        return HW_KEY_ESCAPE;
    }
    char text[32];
    size_t length = 0;
    bool whole = true;
    text[length++] = static_cast<char>(ch);
    if (ch == 'O' || ch == '[') {
        // ESC O takes one byte more; after ESC [, parameters and intermediates run up to a final byte
        // from '@' to '~'.
        do {
            ch = term_read();
            if (ch == ERR || ch >= KEY_MIN) return 0;
            if (length < sizeof text - 1)
                text[length++] = static_cast<char>(ch);
            else
                whole = false;
        } while (text[0] == '[' && (ch < '@' || ch > '~'));
    }
    text[length] = '\0';
    return whole ? term_sequence_key(text) : 0;
}

int term_poll_key() {
    term_check_stop();
    term_check_resize();
    term_flush();
    int ch = term_read();
    if (ch == ERR) return 0;
    if (ch >= KEY_MIN) return term_curses_key(ch);
    if (ch == HW_KEY_ESCAPE) return term_after_escape();
    if (ch == '\n') return HW_KEY_ENTER;
    if (ch == 127) return HW_KEY_BACKSPACE;
    // Only a-z: the locale must not change what a key means to the game.
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    return ch & 255;
}

int32_t term_clock() {
    term_check_stop();
    term_check_resize();
    term_flush();
    last_clock_ms = 10 * (term_running_us() / 10000);
    return static_cast<int32_t>(static_cast<uint32_t>(last_clock_ms));
}

void term_draw_cell(int x, int y, int colour, int glyph) {
    cells[y][x] = {colour, glyph};
    term_paint(x, y);
}

void term_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    for (int i = 0; i < count; i++)
        term_draw_cell(x + i, y, colours[i], glyphs[i]);
}

// Between polls that found no key: sleeps until a key, a resize, a stop, or the clock's step onto the
// last reading + ms, the deadline its caller counts from that reading (a timed prompt then ends at the
// step that reaches its deadline, not up to a step later).
void term_wait(int32_t ms, bool wake_on_key) {
    term_check_stop();
    term_flush();
    if (wake_on_key && !input_drained) return;
    int64_t timeout_us = -1;
    if (ms >= 0) {
        int64_t step_ms = (last_clock_ms + ms + 9) / 10 * 10;
        timeout_us = std::min<int64_t>(1000 * int64_t{ms}, 1000 * step_ms - term_running_us());
        if (timeout_us < 0) timeout_us = 0;
    }
    term_block(timeout_us, wake_on_key);
    term_check_stop();
}

} // namespace

const HwBackend TERMINAL_BACKEND = {
    term_init,
    term_term,
    term_poll_key,
    term_clock,
    term_draw_cell,
    term_fatal,
    hw_wall_clock_seed,
    term_wait,
    term_draw_row,
    nullptr,
    nullptr,
    // Nothing beyond the game's keys.
    HW_FEATURES_TERMINAL,
    // On the spare row under the grid.
    term_aside,
};
