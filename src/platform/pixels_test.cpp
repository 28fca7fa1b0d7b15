// Drawing of cells into the picture, checked against the bytes of the real data files and small made-up
// sheets.
#include "platform/pixels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "io/io.h"
#include "platform/backend_headless.h"
#include "platform/pcx.h"
#include "tests/headless_support.h"
#include "tests/runner.h"

namespace {

const std::string DATA = DURNAK_DATA_DIR;

// Tests run in parallel processes: every made-up file gets a name of its own.
std::string temp_file(const char *name) {
    return testing::TempDir() + "pixels_test_" + std::to_string(getpid()) + "_" + name;
}

uint8_t pixel(int x, int y) {
    return pixels_frame()[y * PIXELS_W + x];
}

void load_real_data() {
    pixels_load_data((DATA + "/FONT.PCX").c_str(), (DATA + "/GRAPHICS.BIN").c_str());
}

// A sheet where every box holds a filled block of the given ink width and its marker, which stands just
// after the ink unless marker_column says where.
std::string make_sheet(int ink_width, bool with_marker, int marker_column = -1) {
    PcxImage sheet;
    sheet.width = 512;
    sheet.height = 192;
    sheet.pixels.assign(512 * 192, 0);
    for (int box = 1; box < 94; box++) {
        int bx = 32 * (box % 16), by = 32 * (box / 16);
        if (with_marker)
            sheet.pixels[(by + 1) * 512 + bx + 1 + (marker_column < 0 ? ink_width : marker_column)] = 255;
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < ink_width && c < 16; c++)
                sheet.pixels[(by + 4 + r) * 512 + bx + 1 + c] = 7;
    }
    uint8_t palette[768] = {0};
    std::string path = temp_file("sheet.pcx");
    EXPECT_TRUE(pcx_save(path.c_str(), sheet, palette));
    return path;
}

// Leftmost and rightmost ink columns of a cell's pixel row band, relative to the cell; -1 if none.
std::pair<int, int> ink_span(int cell_x, int cell_y, int width_cells = 2) {
    int left = -1, right = -1;
    for (int x = cell_x * 16; x < (cell_x + width_cells) * 16 && x < PIXELS_W; x++)
        for (int y = cell_y * 16; y < cell_y * 16 + 16; y++)
            if (pixel(x, y) != 0) {
                if (left < 0) left = x - cell_x * 16;
                right = x - cell_x * 16;
            }
    return {left, right};
}

} // namespace

TEST(Pixels, TileBytesTakeTheCellColourThroughTheLighterShades) {
    load_real_data();
    std::vector<uint8_t> tiles = read_file(DATA + "/GRAPHICS.BIN");
    ASSERT_EQ(tiles.size(), static_cast<size_t>(TILE_DATA_SIZE));
    const int map[8] = {0, 12, 10, 14, 9, 13, 11, 15};
    for (int tile : {0, 6, 14}) {
        for (int colour : {0, 1, 5}) {
            pixels_draw_cell(3, 2, colour, 224 + tile);
            for (int r = 0; r < 16; r++)
                for (int c = 0; c < 16; c++) {
                    uint8_t b = tiles[tile * 256 + r * 16 + c];
                    int expected = map[(b & 0x80) ? colour : (b & 7)];
                    ASSERT_EQ(pixel(48 + c, 32 + r), expected) << "tile " << tile << " colour " << colour;
                }
        }
    }
}

TEST(Pixels, GlyphsOutsideTheCharactersDrawABlackCell) {
    load_real_data();
    for (int glyph : {0, 31, 32, 126, 200, 223, 242, 255}) {
        pixels_draw_cell(5, 5, 7, 'W'); // something to cover
        pixels_draw_cell(5, 5, 7, glyph);
        EXPECT_EQ(ink_span(5, 5, 1).first, -1) << glyph;
    }
}

TEST(Pixels, RealGlyphsAreCentredByTheirMarker) {
    load_real_data();
    for (int glyph : {'I', 'W', 'M', '.', 'a'}) {
        pixels_draw_cell(10, 10, 7, ' ');
        pixels_draw_cell(11, 10, 7, ' ');
        pixels_draw_cell(10, 10, 3, glyph);
        auto [left, right] = ink_span(10, 10);
        ASSERT_GE(left, 0) << static_cast<char>(glyph);
        int w = right - left + 1; // the sheets' ink starts at the box's first column and the marker ends it
        EXPECT_EQ(left, (15 - w) / 2) << static_cast<char>(glyph);
    }
}

TEST(Pixels, MarkerRulesOnMadeUpSheets) {
    struct Case {
        int ink_width;
        int expected_left; // where the ink starts in the cell; negative is in the cell to the left
    };
    const Case cases[] = {{0, -1}, {8, 3}, {7, 4}, {15, 0}, {16, 0}};
    std::string tiles = DATA + "/GRAPHICS.BIN";
    for (const Case &c : cases) {
        std::string sheet = make_sheet(c.ink_width, true);
        pixels_load_data(sheet.c_str(), tiles.c_str());
        pixels_draw_cell(20, 5, 7, ' ');
        pixels_draw_cell(21, 5, 7, ' ');
        PixelRect touched = pixels_draw_cell(20, 5, 2, 'A');
        EXPECT_EQ(ink_span(20, 5).first, c.expected_left) << c.ink_width;
        EXPECT_LE(touched.x1, 320);
        EXPECT_GE(touched.x2, 335);
    }
}

TEST(Pixels, WideGlyphSpillsIntoItsNeighbours) {
    // 17 pixels of ink in a 16-pixel cell: shifted one pixel left, into the previous cell.
    PcxImage sheet;
    sheet.width = 512;
    sheet.height = 192;
    sheet.pixels.assign(512 * 192, 0);
    int bx = 32 * (('A' - 32) % 16), by = 32 * (('A' - 32) / 16);
    sheet.pixels[(by + 1) * 512 + bx + 1 + 17] = 255;
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++)
            sheet.pixels[(by + 4 + r) * 512 + bx + 1 + c] = 9;
    uint8_t palette[768] = {0};
    std::string path = temp_file("wide.pcx");
    ASSERT_TRUE(pcx_save(path.c_str(), sheet, palette));
    pixels_load_data(path.c_str(), (DATA + "/GRAPHICS.BIN").c_str());
    for (int x = 29; x <= 31; x++)
        pixels_draw_cell(x, 3, 7, ' ');
    PixelRect touched = pixels_draw_cell(30, 3, 6, 'A');
    EXPECT_EQ(pixel(30 * 16 - 1, 3 * 16), 6) << "ink lands in the cell to the left";
    EXPECT_EQ(pixel(30 * 16 + 15, 3 * 16), 0) << "the image read is only as wide as the cell";
    EXPECT_EQ(touched.x1, 30 * 16 - 1);
}

TEST(Pixels, MissingMarkerEndsTheMeasureAtTheSheetEdge) {
    std::string sheet = make_sheet(4, false);
    pixels_load_data(sheet.c_str(), (DATA + "/GRAPHICS.BIN").c_str());
    // The width runs to the sheet's edge, so the ink is shifted far to the left, off the screen.
    PixelRect touched = pixels_draw_cell(1, 1, 7, '!');
    EXPECT_EQ(touched.x1, 0);
    EXPECT_EQ(ink_span(1, 1, 1).first, -1);
}

namespace {

// A fixed mixture of writes on a few rows: single cells, texts, cleared areas, the same things again.
void play_writes(bool draw_every_write) {
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    static const int glyphs[] = {' ', 'A', 'M', '.', 0, 224 + 6, 224 + 14, 'A' + 256, 200};
    static const char *const texts[] = {"AAAA", "A.M", "  M", "MAMA ", "."};
    for (int op = 0; op < 1500; op++) {
        if (draw_every_write) io_forget_drawn();
        int x = static_cast<int>(next(40)), y = 4 + static_cast<int>(next(3));
        int colour = static_cast<int>(next(8));
        switch (next(3)) {
        case 0: io_put(x, y, colour, glyphs[next(sizeof glyphs / sizeof glyphs[0])]); break;
        case 1: {
            const char *text = texts[next(sizeof texts / sizeof texts[0])];
            io_write(x + std::strlen(text) > 40 ? 40 - static_cast<int>(std::strlen(text)) : x, y, colour,
                     text);
            break;
        }
        default: io_clear_area(x, y, x + static_cast<int>(next(40 - x)), y); break;
        }
    }
}

std::vector<uint8_t> picture() {
    return std::vector<uint8_t>(pixels_frame(), pixels_frame() + PIXELS_W * PIXELS_H);
}

} // namespace

// The runner's picture turned on after the cells were written without it (the back end tells the cell
// screen through hw_picture_lost): a write of what a cell already holds is drawn all the same.
TEST(Pixels, APictureTurnedOnLateIsDrawnAtTheNextWrites) {
    std::vector<uint8_t> pictures[2];
    for (bool late : {false, true}) {
        headless_start("");
        headless_set_pixels(true);
        for (int y = 0; y < 28; y++)
            for (int x = 0; x < 40; x++)
                pixels_draw_cell(x, y, 0, 0);
        if (late) headless_set_pixels(false);
        io_write(3, 5, COLOUR_WHITE, "AM");
        headless_set_pixels(true);
        io_write(3, 5, COLOUR_WHITE, "AM");
        pictures[late] = picture();
    }
    headless_set_pixels(false);
    EXPECT_NE(pictures[0], std::vector<uint8_t>(pictures[0].size(), pictures[0][0])) << "the text is drawn";
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

// A write of what a cell already shows is not drawn again; the picture must still come out as drawing
// every write would make it, whatever the glyphs' ink reaches into the neighbours.
TEST(Pixels, SkippedRewritesLeaveThePictureAsDrawingEveryWrite) {
    struct Case {
        const char *what;
        int ink_width, marker_column;
        bool marker, real;
    };
    const Case cases[] = {{"the real sheet", 0, 0, true, true},
                          {"ink reaching into the right neighbour", 16, 2, true, false},
                          {"ink reaching into the left neighbour", 16, 20, true, false},
                          {"no markers: ink far to the left", 4, -1, false, false}};
    for (const Case &c : cases) {
        std::vector<uint8_t> pictures[2];
        for (bool every : {false, true}) {
            headless_start("");
            headless_set_pixels(true);
            if (!c.real) {
                std::string sheet = make_sheet(c.ink_width, c.marker, c.marker_column);
                pixels_load_data(sheet.c_str(), (DATA + "/GRAPHICS.BIN").c_str());
            }
            for (int y = 0; y < 28; y++)
                for (int x = 0; x < 40; x++)
                    pixels_draw_cell(x, y, 0, 0);
            io_forget_drawn();
            play_writes(every);
            pictures[every] = picture();
        }
        headless_set_pixels(false);
        EXPECT_TRUE(pictures[0] == pictures[1]) << c.what;
    }
}

// A row is drawn as its cells one after the other would be, and the area it gives holds every pixel it
// changed, on sheets whose ink stays in its cells and on one whose ink reaches past them.
TEST(Pixels, ARowDrawsAsItsCellsInTurn) {
    const uint8_t glyphs[] = {'A', ' ', 'M', 224 + 6, '.', 200, 'W', 0, 'A', 'A'};
    const uint8_t colours[] = {1, 7, 2, 3, 4, 5, 6, 7, 0, 3};
    const int count = sizeof glyphs;
    for (bool real : {true, false}) {
        if (real) {
            load_real_data();
        } else {
            pixels_load_data(make_sheet(16, true, 20).c_str(), (DATA + "/GRAPHICS.BIN").c_str());
        }
        for (int x : {0, 15, 40 - count}) {
            auto draw_under = [] {
                for (int cell = 0; cell < 40; cell++)
                    pixels_draw_cell(cell, 5, (cell * 3) % 8, 'M');
            };
            draw_under();
            std::vector<uint8_t> before = picture();
            for (int i = 0; i < count; i++)
                pixels_draw_cell(x + i, 5, colours[i], glyphs[i]);
            std::vector<uint8_t> by_cells = picture();
            draw_under();
            PixelRect area = pixels_draw_row(x, 5, count, colours, glyphs);
            EXPECT_TRUE(picture() == by_cells) << real << " " << x;
            int outside = 0;
            for (int y = 0; y < PIXELS_H; y++)
                for (int px = 0; px < PIXELS_W; px++) {
                    bool inside = px >= area.x1 && px <= area.x2 && y >= area.y1 && y <= area.y2;
                    if (before[y * PIXELS_W + px] != by_cells[y * PIXELS_W + px] && !inside) outside++;
                }
            EXPECT_EQ(outside, 0) << real << " " << x << ": changed pixels outside the area given";
        }
    }
    load_real_data();
}

// Whatever is drawn over the cells (the help), drawing them again as io_restore_picture does gives
// back the very picture the writes made, whatever the glyphs' ink reaches into the neighbours.
TEST(Pixels, TheCellsDrawnAgainGiveBackThePictureTheWritesMade) {
    struct Case {
        const char *what;
        int ink_width, marker_column;
        bool marker, real;
    };
    const Case cases[] = {{"the real sheet", 0, 0, true, true},
                          {"ink reaching into the right neighbour", 16, 2, true, false},
                          {"ink reaching into the left neighbour", 16, 20, true, false},
                          {"no markers: ink far to the left", 4, -1, false, false}};
    for (const Case &c : cases) {
        headless_start("");
        headless_set_pixels(true);
        if (!c.real) {
            std::string sheet = make_sheet(c.ink_width, c.marker, c.marker_column);
            pixels_load_data(sheet.c_str(), (DATA + "/GRAPHICS.BIN").c_str());
        }
        for (int y = 0; y < 28; y++)
            for (int x = 0; x < 40; x++)
                pixels_draw_cell(x, y, 0, 0);
        io_forget_drawn();
        play_writes(false);
        std::vector<uint8_t> made = picture();
        for (int y = 0; y < 28; y++)
            for (int x = 0; x < 40; x++)
                pixels_draw_cell(x, y, (x + y) % 8, 'M');
        io_restore_picture();
        headless_set_pixels(false);
        EXPECT_TRUE(picture() == made) << c.what;
    }
}
