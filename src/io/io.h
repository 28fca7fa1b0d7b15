// Cell screen: the 40x28 grid with its shadow grids, keys with and without a time limit, the clock.
#pragma once

#include <cstdint>

#include "platform/codes.h"

enum {
    COLOUR_BLACK = 0,
    COLOUR_RED = 1,
    COLOUR_GREEN = 2,
    COLOUR_YELLOW = 3,
    COLOUR_BLUE = 4,
    COLOUR_MAGENTA = 5,
    COLOUR_CYAN = 6,
    COLOUR_WHITE = 7,
    COLOUR_LAST = COLOUR_WHITE
};

void io_init();
void io_term();
int io_poll_key();
int32_t io_clock();
void io_put(int x, int y, int colour, int glyph);
void io_get(int x, int y, int *colour_out, int *glyph_out);
void io_clear_area(int x1, int y1, int x2, int y2);
void io_clear_screen();
void io_write(int x, int y, int colour, const char *text);
// The waits for a key. offered names the keys that answer the prompt, for a back end that lets the
// player pick one without a keyboard (a game controller); every key still comes back as typed.
// nullptr: the prompt takes any key.
int io_get_key(const char *offered = nullptr);
// Waits with io_get_key until one of keys comes, and returns it; the other keys are dropped.
int io_get_key_from(const char *keys);
// The turn prompt's wait: as io_get_key, but a cursor key gives the digit of the move it stands for.
int io_get_move_key(const char *offered = nullptr);
int io_wait_key(int ms, const char *offered = nullptr);
// A timed question's wait (the strike, the surprise question, the spell menu): io_wait_key, its time
// lengthened as the player asked (io_set_answer_time). The pauses of the game keep their times.
int io_wait_answer(int ms, const char *offered);
// How much longer the timed questions wait: 1 (as the game has them), 2, 3 or 5 times, or 0: no deadline
// (still timed waits, where F1, F2 and F3 open nothing). A replay takes the keys and time-outs it
// recorded whatever this is.
void io_set_answer_time(int factor);
int io_answer_time();
[[noreturn]] void io_fatal(int line, const char *module);

// A broken contract (a null pointer, a value out of range, a message no scene answers) ends the program
// with "Error at LINE of MODULE.": each module's files pass its name, their constant MODULE_NAME.
#define IO_CHECK(condition, module)                                                                          \
    do {                                                                                                     \
        if (!(condition)) io_fatal(__LINE__, module);                                                        \
    } while (0)

// Gives up the processor for at most ms milliseconds, whatever keys come; called between clock
// readings by waits that poll the clock alone.
void io_idle(int32_t ms);

// A count that moves on whenever anything of the row changes (a cell's glyph, colour or picture): a
// caller that finds the count as it left it knows the row still shows what it wrote.
uint64_t io_row_version(int y);

// For a back end whose picture has been lost or was not kept: every cell is drawn at its next write,
// whatever it shows.
void io_forget_drawn();

// Draws every cell again as it stands, in the order the cells were last drawn, so that the picture is
// what the drawings of the cells made of it, whatever was drawn over it since (the help).
void io_restore_picture();

// Back to the state before io_init: empty grids. For tests that run several games in one process.
void io_reset_grids();
