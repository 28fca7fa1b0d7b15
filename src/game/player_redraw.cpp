// The redraw of the whole screen for the current scene, and the frame around the map area.
#include "game/player.h"
#include "io/io.h"
#include "scenes/class.h"

enum { FRAME_RIGHT = 39, FRAME_BOTTOM = 17 };

void player_redraw(GameRecord *record) {
    IO_CHECK(record, "player");
    io_clear_screen();
    player_show_status(record);
    class_message(MSG_DRAW, record, nullptr);
}

void draw_border(int glyph) {
    for (int row = 1; row < FRAME_BOTTOM; row++) {
        io_put(0, row, COLOUR_YELLOW, glyph);
        io_put(FRAME_RIGHT, row, COLOUR_YELLOW, glyph);
    }
    for (int column = 0; column <= FRAME_RIGHT; column++) {
        io_put(column, 0, COLOUR_YELLOW, glyph);
        io_put(column, FRAME_BOTTOM, COLOUR_YELLOW, glyph);
    }
}
