// Checks of the data files as the build makes them: the tile file and the glyph sheet.
#include "platform/pcx.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/runner.h"
#include <map>
#include <string>
#include <vector>

namespace {

std::string data_path(const char *name) {
    return std::string(DURNAK_DATA_DIR) + "/" + name;
}

TEST(TileFile, HoldsEighteenDistinctTilesOfKnownBytes) {
    std::vector<uint8_t> tiles = read_file(data_path("GRAPHICS.BIN"));
    ASSERT_EQ(tiles.size(), 4608u);
    for (int n = 0; n < 18; n++) {
        SCOPED_TRACE("tile " + std::to_string(n));
        int coloured = 0;
        for (int i = 0; i < 256; i++) {
            uint8_t b = tiles[n * 256 + i];
            EXPECT_TRUE(b == 0x80 || b <= 7) << "byte " << i << " is " << int(b);
            if (b == 0x80) coloured++;
        }
        // Every tile shows mostly in the colour its scene gives it.
        EXPECT_GT(coloured, 16);
        for (int m = 0; m < n; m++)
            EXPECT_FALSE(
                std::equal(tiles.begin() + n * 256, tiles.begin() + (n + 1) * 256, tiles.begin() + m * 256))
                << "same as tile " << m;
    }
}

// The glyph sheet, loaded once for all the glyph checks.
class GlyphSheet : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sheet_ = new PcxImage;
        loaded_ = pcx_load(data_path("FONT.PCX").c_str(), sheet_);
    }
    static void TearDownTestSuite() {
        delete sheet_;
        sheet_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_) << "FONT.PCX does not load";
        ASSERT_GE(sheet_->width, 497);
        ASSERT_GE(sheet_->height, 180);
    }
    static int pixel(int x, int y) {
        if (x < 0 || y < 0 || x >= sheet_->width || y >= sheet_->height) return -1;
        return sheet_->pixels[static_cast<size_t>(y) * sheet_->width + x];
    }
    static bool ink(int x, int y) {
        int v = pixel(x, y);
        return v > 0 && v < 255;
    }
    static int box_x(int g) { return 32 * ((g - 32) % 16); }
    static int box_y(int g) { return 32 * ((g - 32) / 16); }
    // The width as the game measures it: pixels before the first 255 on the marker row.
    static int marker_width(int g) {
        int bx = box_x(g), by = box_y(g);
        int w = 0;
        while (bx + 1 + w < bx + 32 && pixel(bx + 1 + w, by + 1) != 255)
            w++;
        return w;
    }
    static PcxImage *sheet_;
    static bool loaded_;
};
PcxImage *GlyphSheet::sheet_ = nullptr;
bool GlyphSheet::loaded_ = false;

TEST_F(GlyphSheet, EveryGlyphHasItsMarkerAndInkInsideTheReadArea) {
    for (int g = 33; g <= 125; g++) {
        SCOPED_TRACE(std::string("glyph '") + char(g) + "'");
        int bx = box_x(g), by = box_y(g);
        int w = marker_width(g);
        ASSERT_LT(w, 31) << "no marker within the box";
        EXPECT_LE(w, 16);
        for (int x = bx + 1; x < bx + 1 + w; x++)
            EXPECT_EQ(pixel(x, by + 1), 0) << "column " << x;

        // All ink lies in the 16 x 16 image the game reads, and every glyph has some.
        int inside = 0, leftmost = 99, rightmost = -1;
        for (int y = by; y < by + 32; y++)
            for (int x = bx; x < bx + 32; x++) {
                if (!ink(x, y)) continue;
                bool in_image = x >= bx + 1 && x <= bx + 16 && y >= by + 4 && y <= by + 19;
                EXPECT_TRUE(in_image) << "ink at " << x - bx << "," << y - by;
                if (!in_image) continue;
                inside++;
                if (x - bx - 1 < leftmost) leftmost = x - bx - 1;
                if (x - bx - 1 > rightmost) rightmost = x - bx - 1;
            }
        ASSERT_GT(inside, 0);
        // Pushed to the left edge, and measured from there, so the game centres it.
        EXPECT_EQ(leftmost, 0);
        EXPECT_EQ(w, rightmost + 1);
    }
}

TEST_F(GlyphSheet, WidthsOfWideAndNarrowGlyphs) {
    // Measured from the doubled 8 x 16 source glyphs.
    EXPECT_GE(marker_width('W'), 12);
    EXPECT_GE(marker_width('M'), 12);
    EXPECT_LE(marker_width('I'), 8);
    EXPECT_LE(marker_width('.'), 4);
    EXPECT_LT(marker_width('I'), marker_width('W'));
    // The game's rule offset = (15 - w) / 2 keeps every glyph inside a 16-pixel cell.
    for (int g : {'W', 'M', 'I', '.'})
        EXPECT_GE((15 - marker_width(g)) / 2, 0);
}

TEST_F(GlyphSheet, InkIsTheSourceGlyphWithEveryPixelDoubled) {
    std::ifstream source(std::string(DURNAK_SOURCE_DIR) + "/data/font.txt");
    ASSERT_TRUE(source.good());
    std::map<int, int> source_ink; // '#' per glyph code
    std::string line;
    int code = 0;
    while (std::getline(source, line)) {
        if (line.compare(0, 6, "glyph ") == 0)
            code = std::stoi(line.substr(6));
        else if (code && !line.empty() && line[0] != ';')
            for (char c : line)
                source_ink[code] += c == '#';
    }
    ASSERT_EQ(source_ink.size(), 93u);

    for (int g = 33; g <= 125; g++) {
        SCOPED_TRACE(std::string("glyph '") + char(g) + "'");
        int bx = box_x(g), by = box_y(g);
        int count = 0;
        for (int y = by + 4; y <= by + 19; y++)
            for (int x = bx + 1; x <= bx + 16; x += 2) {
                // Columns come in equal pairs from the glyph's left edge.
                EXPECT_EQ(ink(x, y), ink(x + 1, y)) << "row " << y - by << " column " << x - bx;
                count += ink(x, y) + ink(x + 1, y);
            }
        EXPECT_EQ(count, 2 * source_ink[g]);
    }
}

} // namespace
