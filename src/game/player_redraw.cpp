// The redraw of the whole screen for the current scene, and the frame around the map area.
#include "game/player.h"
#include "io/io.h"
#include "scenes/class.h"

static const char MODULE_NAME[] = "player";

void player_redraw(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    io_clear_screen();
    player_show_status(record);
    class_message(MSG_DRAW, record, nullptr);
}

void draw_border(int glyph) {
    for (int row = 1; row < SCREEN_MAP_BOTTOM; row++) {
        io_put(0, row, COLOUR_YELLOW, glyph);
        io_put(SCREEN_COLS - 1, row, COLOUR_YELLOW, glyph);
    }
    for (int column = 0; column < SCREEN_COLS; column++) {
        io_put(column, 0, COLOUR_YELLOW, glyph);
        io_put(column, SCREEN_MAP_BOTTOM, COLOUR_YELLOW, glyph);
    }
}
