// The windows' picture and what changed in it.
#include "platform/window_picture.h"

#include "platform/pixels.h"

// Each draw goes on to the pixels module, and the area it returns is added to one shared record of
// changes.
ScaleDirty window_changed = {};

void window_draw_cell(int x, int y, int colour, int glyph) {
    scale_dirty_add(&window_changed, pixels_draw_cell(x, y, colour, glyph));
}

void window_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    scale_dirty_add(&window_changed, pixels_draw_row(x, y, count, colours, glyphs));
}
