// The game's entry point: chooses the window back end, with the terminal to fall back on, and runs the game.
#include <unistd.h>

#include "game/main.h"
#include "io/hw.h"
#include "io/io_alleg.h"
#include "io/io_term.h"

int main() {
    // The one place where the back end is chosen.
    hw_select(&ALLEGRO_BACKEND);
    // Without a graphics display the game can still be played where both ends are a terminal.
    if (isatty(0) && isatty(1)) hw_set_fallback(&TERMINAL_BACKEND);
    return game_main();
}
