// The game's entry point: chooses the window back end and runs the game.
#include "game/main.h"
#include "io/hw.h"
#include "io/io_alleg.h"

int main() {
    // The one place where the back end is chosen.
    hw_select(&ALLEGRO_BACKEND);
    return game_main();
}
