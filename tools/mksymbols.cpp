// mksymbols: draws each of the map's tiles as the help shows it, in the colour the map gives it, by the
// game's own cell drawing, for the README's table of symbols.
//
// Usage: mksymbols FONT.PCX GRAPHICS.BIN OUT_DIR
// Writes OUT_DIR/NAME.png (32 x 32, each pixel of the tile a 2 x 2 block) for every tile the help names.
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/help.h"
#include "platform/pixels.h"
#include "platform/png.h"

enum { TILE_SIDE = 16, SCALE = 2 };

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mksymbols FONT.PCX GRAPHICS.BIN OUT_DIR\n");
        return 2;
    }
    pixels_load_data(argv[1], argv[2]);
    uint8_t rgb[768];
    for (int i = 0; i < 256; i++) {
        int channel[3];
        pixels_palette_entry(i, &channel[0], &channel[1], &channel[2]);
        for (int k = 0; k < 3; k++)
            rgb[i * 3 + k] = static_cast<uint8_t>(channel[k] * 255 / 63);
    }
    int count = 0;
    const HelpTile *tiles = help_tiles(&count);
    for (int n = 0; n < count; n++) {
        pixels_draw_cell(0, 0, tiles[n].colour, tiles[n].glyph & 255);
        const uint8_t *frame = pixels_frame();
        uint8_t image[TILE_SIDE * SCALE][TILE_SIDE * SCALE];
        for (int y = 0; y < TILE_SIDE * SCALE; y++)
            for (int x = 0; x < TILE_SIDE * SCALE; x++)
                image[y][x] = frame[(y / SCALE) * PIXELS_W + x / SCALE];
        std::string path = std::string(argv[3]) + "/" + tiles[n].name + ".png";
        if (!png_write_indexed(path.c_str(), TILE_SIDE * SCALE, TILE_SIDE * SCALE, &image[0][0], rgb)) {
            std::fprintf(stderr, "mksymbols: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
