// The terminal back end: the 40x28 cells as 80x28 terminal cells through curses, keys, clock and signals.
#include "io/io_term.h"

#include <curses.h>
#include <langinfo.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "io/data_dir.h"
#include "io/io.h"
#include "io/pixels.h"
#include "io/term_symbols.h"

namespace {

enum {
    TERM_COLS_NEEDED = 2 * SCREEN_COLS,
    TERM_ROWS_NEEDED = SCREEN_ROWS,
    KEY_CODE_BACKSPACE = 8,
    KEY_CODE_ENTER = 13,
    KEY_CODE_ESCAPE = 27,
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

std::chrono::steady_clock::time_point clock_start;
// Time spent waiting for a larger terminal does not count: a timed prompt must not run out meanwhile.
int64_t paused_ms = 0;

void term_sleep_ms(long ms) {
    struct timespec pause = {0, ms * 1000000L};
    nanosleep(&pause, nullptr);
}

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

// Ctrl-C or SIGTERM: the terminal comes back and the game ends where it stands, nothing saved.
void term_check_stop() {
    int number = hw_stop_signal();
    if (number == 0) return;
    term_shutdown();
    _exit(128 + number);
}

int64_t term_elapsed_ms() {
    auto since = std::chrono::steady_clock::now() - clock_start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

attr_t term_attributes(int colour, bool tile) {
    if (!colours) return tile ? A_BOLD : A_NORMAL;
    // Tiles show their colour in the lighter shade, text in the plain one; black stays black.
    if (!tile || colour == 0) return COLOR_PAIR(1 + colour);
    if (bright_colours) return COLOR_PAIR(9 + colour);
    return COLOR_PAIR(1 + colour) | A_BOLD;
}

void term_paint(int x, int y) {
    const Cell &cell = cells[y][x];
    char text[TERM_CELL_TEXT_SIZE];
    term_cell_text(cell.glyph, unicode, text);
    attrset(term_attributes(cell.colour, term_glyph_is_tile(cell.glyph)));
    mvaddstr(origin_y + y, origin_x + 2 * x, text);
    dirty = true;
}

void term_paint_all() {
    attrset(A_NORMAL);
    erase();
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++)
            term_paint(x, y);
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

// Waits, with the game's clock stopped, until the terminal is large enough; then shows the grid on it.
void term_make_room() {
    if (!term_has_room()) {
        int64_t since = term_elapsed_ms();
        term_show_too_small();
        for (;;) {
            term_check_stop();
            int ch = getch();
            if (ch == KEY_RESIZE) {
                if (term_has_room()) break;
                term_show_too_small();
            }
            term_sleep_ms(10);
        }
        paused_ms += term_elapsed_ms() - since;
    }
    origin_x = (COLS - TERM_COLS_NEEDED) / 2;
    origin_y = (LINES - TERM_ROWS_NEEDED) / 2;
    term_paint_all();
    term_flush();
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
    curs_set(0);
    term_start_colours();
    // curses is not safe to call inside a handler: the next poll, clock reading or idle acts on it.
    hw_catch_stop_signals();
    std::memset(cells, 0, sizeof cells);
    paused_ms = 0;
    clock_start = std::chrono::steady_clock::now();
    term_make_room();
    return true;
}

void term_term() {
    term_flush();
    term_shutdown();
}

[[noreturn]] void term_fatal(int line, const char *module) {
    term_shutdown();
    hw_report_and_exit(line, module);
}

// After Escape: a sequence that curses did not know as a key is taken whole and dropped, like an
// extended key; Escape alone is the key 27.
int term_after_escape() {
    int ch = getch();
    if (ch == ERR) return KEY_CODE_ESCAPE;
    if (ch >= KEY_MIN) {
        ungetch(ch);
        return KEY_CODE_ESCAPE;
    }
    if (ch == '[') {
        // Parameters and intermediates run up to a final byte from '@' to '~'.
        do
            ch = getch();
        while (ch != ERR && ch < KEY_MIN && (ch < '@' || ch > '~'));
    } else if (ch == 'O') {
        getch();
    }
    return 0;
}

int term_poll_key() {
    term_check_stop();
    term_flush();
    int ch = getch();
    if (ch == ERR) return 0;
    if (ch == KEY_RESIZE) {
        term_make_room();
        return 0;
    }
    if (ch == KEY_BACKSPACE) return KEY_CODE_BACKSPACE;
    if (ch == KEY_ENTER) return KEY_CODE_ENTER;
    if (ch >= KEY_MIN) return 0; // cursor and function keys never reach the game
    if (ch == KEY_CODE_ESCAPE) return term_after_escape();
    if (ch == '\n') return KEY_CODE_ENTER;
    if (ch == 127) return KEY_CODE_BACKSPACE;
    // Only a-z: the locale must not change what a key means to the game.
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    return ch & 255;
}

int32_t term_clock() {
    term_check_stop();
    term_flush();
    return static_cast<int32_t>(static_cast<uint32_t>(10 * ((term_elapsed_ms() - paused_ms) / 10)));
}

void term_draw_cell(int x, int y, int colour, int glyph) {
    cells[y][x] = {colour, glyph};
    term_paint(x, y);
}

// Between polls that found no key: a prompt then costs little processor time.
void term_wait(int32_t, bool) {
    term_sleep_ms(1);
    term_check_stop();
}

} // namespace

const HwBackend TERMINAL_BACKEND = {
    term_init,      term_term,  term_poll_key,      term_clock,
    term_draw_cell, term_fatal, hw_wall_clock_seed, term_wait,
};
