// mkicon: makes the game's icon from the player's tile, drawn by the game's own cell drawing, in the
// sizes a desktop asks for (PNG) and as the XPM image the window hands to the window manager.
//
// Usage: mkicon FONT.PCX GRAPHICS.BIN OUT_DIR XPM_HEADER
// Writes OUT_DIR/durnak-N.png for N = 16, 24, 32, 48, 64, 128, 256 (the desktop's) and 192, 512 (the
// page's, for a phone's home screen), and XPM_HEADER, a C++ header
// defining DURNAK_ICON_XPM (48 x 48). Sizes are made by repeating pixels, never by smoothing, so
// the icon stays as sharp as the tile on the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/io.h"
#include "platform/pixels.h"
#include "platform/png.h"
#include "game/tiles.h"

namespace {

enum { TILE_SIDE = 16, XPM_SIDE = 48 };
const int PNG_SIDES[] = {16, 24, 32, 48, 64, 128, 256, 192, 512};

// The tile as the map shows it: the player in yellow.
struct Icon {
    uint8_t pixels[TILE_SIDE * TILE_SIDE];
    uint8_t rgb[768];
};

Icon mkicon_draw() {
    // The cell layer hands the back ends the low byte of a glyph, as here.
    pixels_draw_cell(0, 0, COLOUR_YELLOW, TILE_PLAYER & 255);
    Icon icon;
    const uint8_t *frame = pixels_frame();
    for (int y = 0; y < TILE_SIDE; y++)
        for (int x = 0; x < TILE_SIDE; x++)
            icon.pixels[y * TILE_SIDE + x] = frame[y * PIXELS_W + x];
    for (int i = 0; i < 256; i++) {
        int rgb[3];
        pixels_palette_entry(i, &rgb[0], &rgb[1], &rgb[2]);
        for (int k = 0; k < 3; k++)
            icon.rgb[i * 3 + k] = static_cast<uint8_t>(rgb[k] * 255 / 63);
    }
    return icon;
}

// The icon at side x side, each output pixel the tile pixel it falls on.
std::vector<uint8_t> mkicon_scale(const Icon &icon, int side) {
    std::vector<uint8_t> out(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            out[static_cast<size_t>(y) * side + x] =
                icon.pixels[(y * TILE_SIDE / side) * TILE_SIDE + x * TILE_SIDE / side];
    return out;
}

bool mkicon_write_xpm(const char *path, const Icon &icon) {
    std::vector<uint8_t> image = mkicon_scale(icon, XPM_SIDE);
    bool used[256] = {false};
    int colours = 0;
    for (uint8_t index : image)
        if (!used[index]) {
            used[index] = true;
            colours++;
        }
    // One character a pixel: each palette index used gets the next letter.
    char symbol[256] = {0};
    char next = 'a';
    for (int i = 0; i < 256; i++)
        if (used[i]) symbol[i] = next++;

    FILE *out = std::fopen(path, "w");
    if (!out) return false;
    std::fprintf(out, "// Made by mkicon from the player's tile; do not edit.\n#pragma once\n\n");
    std::fprintf(out, "static const char *DURNAK_ICON_XPM[] = {\n    \"%d %d %d 1\",\n", XPM_SIDE, XPM_SIDE,
                 colours);
    for (int i = 0; i < 256; i++)
        if (used[i])
            std::fprintf(out, "    \"%c c #%02X%02X%02X\",\n", symbol[i], icon.rgb[i * 3],
                         icon.rgb[i * 3 + 1], icon.rgb[i * 3 + 2]);
    for (int y = 0; y < XPM_SIDE; y++) {
        std::string row;
        for (int x = 0; x < XPM_SIDE; x++)
            row += symbol[image[static_cast<size_t>(y) * XPM_SIDE + x]];
        std::fprintf(out, "    \"%s\"%s\n", row.c_str(), y + 1 < XPM_SIDE ? "," : "");
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mkicon FONT.PCX GRAPHICS.BIN OUT_DIR XPM_HEADER\n");
        return 1;
    }
    // A missing or broken data file ends the tool with the game's own complaint about it.
    pixels_load_data(argv[1], argv[2]);
    Icon icon = mkicon_draw();
    for (int side : PNG_SIDES) {
        std::string path = std::string(argv[3]) + "/durnak-" + std::to_string(side) + ".png";
        std::vector<uint8_t> image = mkicon_scale(icon, side);
        if (!png_write_indexed(path.c_str(), side, side, image.data(), icon.rgb)) {
            std::fprintf(stderr, "mkicon: %s: cannot be written\n", path.c_str());
            return 1;
        }
    }
    if (!mkicon_write_xpm(argv[4], icon)) {
        std::fprintf(stderr, "mkicon: %s: cannot be written\n", argv[4]);
        std::remove(argv[4]);
        return 1;
    }
    return 0;
}
