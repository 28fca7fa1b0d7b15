// Drawing of one cell into the 640x480 picture: text measured and centred from the glyph sheet, tiles from
// the tile file, and the palette. Every back end shows this picture, so all targets look the same.
#include "platform/pixels.h"

#include <cstdio>
#include <cstring>

#include "platform/codes.h"
#include "platform/hw.h"
#include "platform/palette.h"
#include "platform/pcx.h"
#include "platform/png.h"
#include "platform/regular_file.h"

static uint8_t frame[PIXELS_H][PIXELS_W];
static uint8_t palette[256][3]; // 0-63 each
static int draw_colour;
static PcxImage font_sheet;
static uint8_t tile_data[TILE_DATA_SIZE];

// Palette entry used for each colour number inside a tile: the lighter shades.
static const int tile_colour_map[8] = {0, 12, 10, 14, 9, 13, 11, 15};

// For cells that are not 16x16: one 8x8 pattern per tile, most significant bit leftmost.
static const uint8_t tile_patterns[18][8] = {
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E}, {0xE7, 0xE7, 0xE7, 0x00, 0x00, 0xE7, 0xE7, 0xE7},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0xFF, 0xC1, 0x80, 0x80, 0x80, 0x94, 0xF7, 0xF7}, {0xFF, 0xE7, 0xDB, 0xBD, 0xBD, 0xDB, 0xE7, 0xFF},
    {0x18, 0x18, 0x41, 0x5A, 0x58, 0x40, 0x24, 0x24}, {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xFF, 0xD5, 0x80, 0xFF, 0xFF, 0xAB, 0x01, 0xFF},
    {0x00, 0x3E, 0x7F, 0x7F, 0x7F, 0x6B, 0x08, 0x08}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x02, 0x05, 0x20, 0x50, 0x04, 0x0A, 0x40, 0xA0}, {0x81, 0xBD, 0xBD, 0xB5, 0xBD, 0xBD, 0xBD, 0x81},
    {0xFF, 0xCC, 0x33, 0xFF, 0xFF, 0xCC, 0x33, 0xFF}, {0x99, 0x5A, 0x24, 0xDB, 0xDB, 0x24, 0x5A, 0x99},
    {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF}, {0xE7, 0xE7, 0xBE, 0xA5, 0xA7, 0xBF, 0xDB, 0xDB},
};

// The sheet must hold every box that is read: 16 boxes a row, codes 33-125.
enum { SHEET_MIN_W = 497, SHEET_MIN_H = 180, SHEET_MARKER = 255 };

// A cell is 16x16 pixels: 640 / 40 wide and 480 / 28 high, capped at 16.
enum { CELL_PIXELS = 16, TEXT_FIRST = 33, TEXT_COUNT = 93 };

// A text glyph as the sheet gives it, measured once when the sheet is loaded: its shift from the cell
// and, row by row, which of its 16 columns hold ink (one byte of 0xFF or 0 a pixel, in two words).
struct TextGlyph {
    int offset;
    int reach_left, reach_right; // cells the ink reaches beyond its own, to either side
    uint64_t ink[CELL_PIXELS][2];
};
static TextGlyph text_glyphs[TEXT_COUNT];
static int widest_reach; // in cells, the farthest any glyph's ink reaches beyond its own

// -1 outside the sheet, as the library's getpixel.
static int sheet_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= font_sheet.width || y >= font_sheet.height) return -1;
    return font_sheet.pixels[static_cast<size_t>(y) * font_sheet.width + x];
}

static int floor_div(int n, int d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Each text glyph's width, shift and ink, read from its box: the width runs to the marker, or to the
// sheet's edge when the marker is missing; ink is any pixel of the box that is neither 0 nor the marker.
static void pixels_measure_glyphs() {
    widest_reach = 0;
    for (int n = 0; n < TEXT_COUNT; n++) {
        TextGlyph &glyph = text_glyphs[n];
        int c = TEXT_FIRST + n - 32;
        int bx = 32 * (c % 16), by = 32 * (c / 16);
        int w = 0;
        while (sheet_pixel(bx + 1 + w, by + 1) != SHEET_MARKER && bx + 1 + w < font_sheet.width)
            w++;
        glyph.offset = ((CELL_PIXELS - 1) - w) / 2;
        int ink_left = CELL_PIXELS, ink_right = -1; // the ink's outermost columns relative to the cell
        std::memset(glyph.ink, 0, sizeof glyph.ink);
        for (int row = 0; row < CELL_PIXELS; row++)
            for (int column = 0; column < CELL_PIXELS; column++) {
                int v = sheet_pixel(bx + 1 + column, by + 4 + row);
                if (v == 0 || v == SHEET_MARKER || v == -1) continue;
                glyph.ink[row][column / 8] |= uint64_t{0xFF} << (8 * (column % 8));
                if (column + glyph.offset < ink_left) ink_left = column + glyph.offset;
                if (column + glyph.offset > ink_right) ink_right = column + glyph.offset;
            }
        bool inked = ink_left <= ink_right;
        glyph.reach_left = inked ? -floor_div(ink_left, CELL_PIXELS) : 0;
        glyph.reach_right = inked ? floor_div(ink_right, CELL_PIXELS) : 0;
        if (glyph.reach_left > widest_reach) widest_reach = glyph.reach_left;
        if (glyph.reach_right > widest_reach) widest_reach = glyph.reach_right;
    }
}

[[noreturn]] static void pixels_data_fault(int line, const char *what) {
    std::fprintf(stderr, "%s\n", what);
    hw_fatal(line, "io_alleg");
}

// Before any sheet is loaded the glyphs are as an empty sheet gives them.
[[maybe_unused]] static const bool glyphs_measured_before_loading = (pixels_measure_glyphs(), true);

// The sentence for a data file that cannot even be read, or null when its bytes were read.
static const char *pixels_read_fault(FileRead result, const char *not_regular, const char *missing) {
    switch (result) {
    case FILE_READ_OK:
    case FILE_READ_LONGER: return nullptr;
    case FILE_READ_NOT_REGULAR: return not_regular;
    default: return missing;
    }
}

// The bytes of the sheet decoded and measured last, empty while none stands: each new game reads the
// same file again, and decoding it again would give the glyphs already there.
static std::vector<uint8_t> font_file_loaded;

static void pixels_load_font(const char *path) {
    std::vector<uint8_t> bytes;
    FileRead result = regular_file_read(path, PCX_FILE_MAX, &bytes);
    const char *fault = pixels_read_fault(result, "FONT.PCX is not a regular file.",
                                          "FONT.PCX is missing or is not a readable 8-bit PCX image.");
    if (fault) pixels_data_fault(__LINE__, fault);
    if (result == FILE_READ_LONGER)
        pixels_data_fault(__LINE__, "FONT.PCX is larger than any glyph sheet (more than 4 MiB).");
    if (!font_file_loaded.empty() && bytes == font_file_loaded) return;
    font_file_loaded.clear();
    if (!pcx_decode(bytes, &font_sheet))
        pixels_data_fault(__LINE__, "FONT.PCX is missing or is not a readable 8-bit PCX image.");
    if (font_sheet.width < SHEET_MIN_W || font_sheet.height < SHEET_MIN_H)
        pixels_data_fault(__LINE__,
                          "FONT.PCX is too small to hold the glyph sheet (at least 497x180 pixels).");
    pixels_measure_glyphs();
    font_file_loaded = std::move(bytes);
}

// A short file leaves the remaining tiles black; bytes beyond the tiles are not read.
static void pixels_load_tiles(const char *path) {
    std::vector<uint8_t> bytes;
    const char *fault = pixels_read_fault(regular_file_read(path, TILE_DATA_SIZE, &bytes),
                                          "GRAPHICS.BIN is not a regular file.",
                                          "GRAPHICS.BIN is missing or cannot be read.");
    if (fault) pixels_data_fault(__LINE__, fault);
    std::memset(tile_data, 0, sizeof tile_data);
    if (!bytes.empty()) std::memcpy(tile_data, bytes.data(), bytes.size());
}

void pixels_load_data(const char *font_path, const char *tiles_path) {
    pixels_load_font(font_path);
    pixels_load_tiles(tiles_path);
    pixels_reset_palette();
}

void pixels_reset_palette() {
    std::memset(palette, 0, sizeof palette);
    for (int i = 0; i < PALETTE_ENTRIES; i++)
        palette_colour(palette_chosen(), i, palette[i]);
}

void pixels_palette_entry(int entry, int *red, int *green, int *blue) {
    const uint8_t *rgb = palette[entry & 255];
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
}

static void pixels_put(int x, int y, int entry) {
    if (x >= 0 && y >= 0 && x < PIXELS_W && y < PIXELS_H) frame[y][x] = static_cast<uint8_t>(entry);
}

static void pixels_rectfill(int x1, int y1, int x2, int y2, int entry) {
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            pixels_put(x, y, entry);
}

static int hw_draw_tile(int x1, int y1, int glyph, int colour) {
    const uint8_t *tile = tile_data + (glyph - GLYPH_TILE_FIRST) * 256;
    uint8_t ink = static_cast<uint8_t>(tile_colour_map[colour & 7]), shades[8];
    for (int k = 0; k < 8; k++)
        shades[k] = static_cast<uint8_t>(tile_colour_map[k]);
    for (int r = 0; r < CELL_PIXELS; r++) {
        uint8_t row[CELL_PIXELS];
        for (int c = 0; c < CELL_PIXELS; c++) {
            uint8_t b = tile[r * 16 + c];
            row[c] = (b & 0x80) ? ink : shades[b & 7];
        }
        std::memcpy(&frame[y1 + r][x1], row, sizeof row);
    }
    return 1;
}

// Cells are always 16x16 at 640x480, where every tile is drawn whole: the 8x8 patterns are never reached
// there, and are kept for a picture of another size.
static void hw_draw_pattern(const uint8_t *pattern, int x1, int y1, int x2, int y2, int glyph, int colour) {
    if (x2 - x1 == 15 && y2 - y1 == 15 && hw_draw_tile(x1, y1, glyph, colour)) return;
    int w = x2 - x1, h = y2 - y1;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++)
            if (pattern[i] & (0x80 >> j))
                pixels_rectfill(x1 + w * j / 8, y1 + h * i / 8, x1 + w * (j + 1) / 8 - 1,
                                y1 + h * (i + 1) / 8 - 1, draw_colour);
}

// Ink over 8 pixels at once: where the mask is set the colour, elsewhere what was there.
static void pixels_blend8(uint8_t *out, uint64_t mask, uint64_t colours) {
    uint64_t old;
    std::memcpy(&old, out, sizeof old);
    old = (old & ~mask) | (colours & mask);
    std::memcpy(out, &old, sizeof old);
}

// Draws a text character over the cleared cell; returns how far its ink is shifted from the cell.
static int pixels_draw_text(int x1, int y1, int colour, int glyph) {
    const TextGlyph &text = text_glyphs[glyph - TEXT_FIRST];
    int left = x1 + text.offset;
    bool inside = left >= 0 && left + CELL_PIXELS <= PIXELS_W;
    uint64_t colours = uint64_t{0x0101010101010101} * static_cast<uint8_t>(colour);
    for (int row = 0; row < CELL_PIXELS; row++) {
        const uint64_t *ink = text.ink[row];
        if ((ink[0] | ink[1]) == 0) continue;
        uint8_t *line = frame[y1 + row];
        if (inside) {
            pixels_blend8(line + left, ink[0], colours);
            pixels_blend8(line + left + 8, ink[1], colours);
            continue;
        }
        // A shift past the picture's edge: only the ink inside it is drawn.
        for (int column = 0; column < CELL_PIXELS; column++)
            if ((ink[column / 8] >> (8 * (column % 8))) & 1) pixels_put(left + column, y1 + row, colour);
    }
    return text.offset;
}

void glyph_reach(int glyph, int *left, int *right) {
    *left = *right = 0;
    if (!glyph_is_text(glyph)) return;
    const TextGlyph &text = text_glyphs[glyph - TEXT_FIRST];
    *left = text.reach_left;
    *right = text.reach_right;
}

int glyph_widest_reach() {
    return widest_reach;
}

PixelRect pixels_draw_cell(int x, int y, int colour, int glyph) {
    PixelRect touched = {0, 0, -1, -1};
    if (x < 0 || y < 0 || x > SCREEN_LAST_COL || y > SCREEN_LAST_ROW) return touched;
    int x1 = x * PIXELS_W / 40, x2 = (x + 1) * PIXELS_W / 40 - 1;
    int h = PIXELS_H / 28;
    if (h > 16) h = 16;
    int y1 = y * h, y2 = y1 + h - 1;
    touched = {x1, y1, x2, y2};
    for (int row = y1; row <= y2; row++)
        std::memset(&frame[row][x1], 0, static_cast<size_t>(x2 - x1 + 1));
    draw_colour = colour;
    if (glyph_is_tile(glyph)) {
        hw_draw_pattern(tile_patterns[glyph - GLYPH_TILE_FIRST], x1, y1, x2, y2, glyph, colour);
    } else if (glyph_is_text(glyph)) {
        int offset = pixels_draw_text(x1, y1, colour, glyph);
        if (offset < 0) touched.x1 += offset;
        if (offset > 0) touched.x2 += offset;
        if (touched.x1 < 0) touched.x1 = 0;
        if (touched.x2 > PIXELS_W - 1) touched.x2 = PIXELS_W - 1;
    }
    return touched;
}

PixelRect pixels_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    PixelRect touched = {0, 0, -1, -1};
    for (int i = 0; i < count; i++) {
        PixelRect area = pixels_draw_cell(x + i, y, colours[i], glyphs[i]);
        if (area.x2 < area.x1) continue;
        if (touched.x2 < touched.x1) {
            touched = area;
            continue;
        }
        if (area.x1 < touched.x1) touched.x1 = area.x1;
        if (area.x2 > touched.x2) touched.x2 = area.x2;
    }
    return touched;
}

const uint8_t *pixels_frame() {
    return &frame[0][0];
}

void pixels_palette_rgb(uint8_t rgb[768]) {
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 3; k++)
            rgb[i * 3 + k] = static_cast<uint8_t>(palette[i][k] * 255 / 63);
}

bool pixels_write_png(const char *path) {
    uint8_t rgb[768];
    pixels_palette_rgb(rgb);
    return png_write_indexed(path, PIXELS_W, PIXELS_H, pixels_frame(), rgb);
}
