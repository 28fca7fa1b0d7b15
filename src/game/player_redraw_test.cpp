// Tests of the screen redraw and of the frame around the map area.
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

#include "game/player.h"
#include "game/player_test_support.h"
#include "game/tiles.h"
#include "tests/headless_support.h"

namespace {

// A cell as the back end was asked to draw it.
struct DrawnCell {
    int x, y, colour, glyph;
};

std::vector<DrawnCell> &drawn_cells() {
    static std::vector<DrawnCell> cells;
    return cells;
}

void recording_draw_cell(int x, int y, int colour, int glyph) {
    drawn_cells().push_back({x, y, colour, glyph});
    HEADLESS_BACKEND.draw_cell(x, y, colour, glyph);
}

TEST(DrawBorder, FramesTheMapAreaInOrder) {
    static HwBackend recording;
    headless_start("");
    io_clear_screen();
    recording = HEADLESS_BACKEND;
    recording.draw_cell = recording_draw_cell;
    hw_select(&recording);
    drawn_cells().clear();
    draw_border(TILE_BOUNDARY);
    hw_select(&HEADLESS_BACKEND);

    const std::vector<DrawnCell> &cells = drawn_cells();
    ASSERT_EQ(cells.size(), 112u);
    // The sides first, left before right on each row; then the top and bottom, column by column.
    for (int i = 0; i < 32; i++) {
        EXPECT_EQ(cells[i].x, i % 2 ? 39 : 0) << i;
        EXPECT_EQ(cells[i].y, 1 + i / 2) << i;
    }
    for (int i = 32; i < 112; i++) {
        EXPECT_EQ(cells[i].x, (i - 32) / 2) << i;
        EXPECT_EQ(cells[i].y, i % 2 ? 17 : 0) << i;
    }
    std::set<std::pair<int, int>> distinct;
    for (const DrawnCell &cell : cells) {
        EXPECT_EQ(cell.colour, COLOUR_YELLOW);
        EXPECT_EQ(cell.glyph, TILE_BOUNDARY & 255);
        distinct.insert({cell.x, cell.y});
    }
    EXPECT_EQ(distinct.size(), 112u);
    // The grid keeps the whole glyph code; the interior and the rows below are untouched.
    EXPECT_EQ(Screen::live().glyph(39, 17), TILE_BOUNDARY);
    EXPECT_EQ(Screen::live().glyph(0, 9), TILE_BOUNDARY);
    EXPECT_EQ(Screen::live().glyph(1, 1), GLYPH_BLANK);
    EXPECT_EQ(Screen::live().glyph(38, 16), GLYPH_BLANK);
    EXPECT_EQ(Screen::live().glyph(0, 18), GLYPH_BLANK);
}

TEST(PlayerRedraw, ClearsThenDrawsPanelAndScene) {
    headless_start("");
    GameRecord record = player_test_record();
    record.stamina = 150;
    record.area_level = 0;
    io_write(0, 26, COLOUR_RED, "left over from before");
    player_redraw(&record);
    EXPECT_EQ(Screen::live().row(SCREEN_MESSAGE_ROW + 2), std::string(40, ' '));
    EXPECT_EQ(Screen::live().text(0, 19, 14), "Al the Warrior");
    EXPECT_EQ(record.stamina, 113);
    // The overland map is framed and the player is not drawn.
    EXPECT_EQ(Screen::live().glyph(0, 0), TILE_EDGE);
    EXPECT_EQ(record.area_level, 1);
    EXPECT_NE(Screen::live().glyph(record.scenes[0].x, record.scenes[0].y), TILE_PLAYER);
}

} // namespace
