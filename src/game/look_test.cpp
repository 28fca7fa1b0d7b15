// The look around the player on crafted grids of each kind of scene: where the player is, the eight
// squares in words, the nearest place of each kind, the way out and its turns, and nothing changed.
#include "game/look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/player.h"
#include "tests/headless_support.h"
#include "tests/screen.h"
#include "tests/test_record.h"

namespace {

// A glyph to put on the grid at column x and row y.
struct Square {
    int x, y, glyph;
};

// The cases fill this by position, so a field added or moved here must be added or moved in every
// case. The expected lines need not be the whole look: further lines are allowed.
struct Case {
    const char *what;
    int kind;
    int depth;                // entries above the overland map, each of this kind
    int entered_x, entered_y; // where the overland entry stands (the entrance stepped on)
    int x, y;                 // the player in the current scene
    int under;                // what the player stands on
    int border;               // the frame drawn first, or 0
    // The tower's floor is area_level - 1, and the turns left before the way out opens are
    // exit_turn - turns + 1.
    int area_level, turns, exit_turn;
    std::vector<Square> squares;
    std::vector<std::string> expected; // lines the look must hold
};

// Builds the record on test_record's, with the overland map as entry 0 and the current scene on
// top. At depth 0 both are the same entry, so the player's place overwrites the entrance's, and
// such cases give the two alike.
GameRecord record_for(const Case &c) {
    GameRecord record = test_record();
    record.scenes[0].x = c.entered_x;
    record.scenes[0].y = c.entered_y;
    for (int i = 1; i <= c.depth; i++) {
        record.scenes[i].kind = c.kind;
        record.scenes[i].seed = i;
    }
    record.scene_index = c.depth;
    // Asked for after scene_index is set, so that the player's place and square go into the
    // current scene's entry.
    SceneEntry *entry = record_scene(&record);
    entry->x = c.x;
    entry->y = c.y;
    entry->under_glyph = c.under;
    record.area_level = c.area_level;
    record.turns = c.turns;
    record.exit_turn = c.exit_turn;
    return record;
}

// Clearing comes first, or places from the case before would be found as the nearest. The squares
// go over the frame and the player goes last, so what lies under the player is known from
// under_glyph alone.
void draw(const Case &c) {
    io_clear_screen();
    if (c.border) draw_border(c.border);
    for (const Square &square : c.squares)
        io_put(square.x, square.y, COLOUR_WHITE, square.glyph);
    io_put(c.x, c.y, COLOUR_YELLOW, TILE_PLAYER);
}

} // namespace

TEST(Look, EachKindOfSceneInWords) {
    headless_start("");
    // The first case tests the choice of the nearest. Woods lie at (2,9) and (3,9), each one step
    // from the player at (2,8), and the straight one wins. In the tower the player stands on
    // treasure, but the grid shows the player there, so the nearest treasure is the one at (4,15):
    // 13 south, 16 west. The overland frame is no place to go to, so a map with nothing else has
    // nothing near.
    const Case cases[] = {
        {"the overland map by the western castle",
         KIND_OVERLAND,
         0,
         2,
         8,
         2,
         8,
         TILE_PATH_UP,
         TILE_EDGE,
         1,
         4,
         0,
         {{1, 8, TILE_CASTLE},
          {3, 7, TILE_PATH_DOWN},
          {2, 9, TILE_WOODS},
          {3, 9, TILE_WOODS},
          {38, 12, TILE_CASTLE},
          {30, 3, TILE_TOWER},
          {20, 14, TILE_SWAMP},
          {21, 14, TILE_SWAMP}},
         {"You are on the map of the Durnak.", "You stand on the path.", "Around you:", "north: open ground",
          "north-east: the path", "east: open ground", "south-east: the way into the south-western woods",
          "south: the way into the south-western woods", "south-west: open ground", "west: a castle",
          "north-west: open ground", "Nearest:", "castle: 1 west", "tower: 5 north, 28 east",
          "woods: 1 south, the south-western woods", "swamp: 6 south, 18 east, the southern swamp"}},
        {"the overland frame only blocks",
         KIND_OVERLAND,
         0,
         1,
         1,
         1,
         1,
         GLYPH_BLANK,
         TILE_EDGE,
         1,
         4,
         0,
         {},
         {"You stand on open ground.", "north: the edge of the Durnak", "north-west: the edge of the Durnak",
          "west: the edge of the Durnak", "south-east: open ground", "Nearest:", "nothing on this map"}},
        {"a woods just entered",
         KIND_WOODS,
         1,
         30,
         3,
         20,
         16,
         GLYPH_BLANK,
         TILE_BOUNDARY,
         2,
         12,
         18,
         {{19, 15, TILE_TREE}, {21, 16, TILE_WATER}, {25, 10, TILE_DOOR}},
         {"You are in the north-eastern woods.", "north-west: a tree", "east: water",
          "south: the way out, open after 7 more turns", "door: 6 north, 5 east",
          "the way out: 1 south, open after 7 more turns"}},
        {"a swamp whose way out is open",
         KIND_SWAMP,
         1,
         14,
         12,
         1,
         5,
         TILE_MARSH,
         TILE_BOUNDARY,
         2,
         40,
         20,
         {{2, 5, TILE_MARSH}, {2, 4, TILE_DOOR}},
         {"You are in the southern swamp.", "You stand on marsh.", "west: the way out, open now",
          "east: marsh", "north-east: a door, into the lair", "the way out: 1 west, open now"}},
        {"the lair's exit with a turn to go",
         KIND_LAIR,
         2,
         5,
         5,
         7,
         15,
         GLYPH_BLANK,
         0,
         4,
         21,
         21,
         {{6, 16, TILE_WALL}, {7, 16, TILE_EXIT}, {8, 16, TILE_WALL}, {10, 3, TILE_TREASURE}},
         {"You are in Vounim's Lair.", "south: the way out, open after 1 more turn", "south-west: a wall",
          "treasure: 12 north, 3 east", "the way out: 1 south, open after 1 more turn"}},
        {"the temple",
         KIND_TEMPLE,
         2,
         5,
         5,
         7,
         15,
         GLYPH_BLANK,
         0,
         4,
         21,
         30,
         {},
         {"You are in the Temple of Y'Naigoth."}},
        {"the tower's third floor",
         KIND_TOWER,
         3,
         5,
         5,
         20,
         2,
         TILE_TREASURE,
         0,
         4,
         50,
         40,
         {{21, 1, TILE_STAIRS}, {4, 15, TILE_TREASURE}, {19, 2, TILE_WALL}},
         {"You are on floor 3 of the tower.", "You stand on treasure.", "north-east: stairs", "west: a wall",
          "stairs: 1 north, 1 east", "treasure: 13 south, 16 west"}},
    };
    // The waits work out as follows: the woods give 18 - 12 + 1 = 7 turns, the lair 21 - 21 + 1 =
    // 1, in the singular, and the swamp 20 - 40 + 1 = -19, which is open now. The region comes
    // from the entrance, not from the player's square: (30,3) makes the woods north-eastern.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameRecord record = record_for(c);
        draw(c);
        // The grids and the record are copied after the scene is drawn and before the look, so any
        // difference later comes from the look itself.
        Screen before = Screen::live();
        GameRecord kept = record;
        std::vector<std::string> lines = look_lines(&record);
        std::string said;
        for (const std::string &line : lines)
            said += line + "\n";
        // An expected line must equal a whole line of the look; a part of one is not enough. The
        // joined text serves only the failure message.
        for (const std::string &line : c.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\nin:\n" << said;
        EXPECT_TRUE(Screen::live() == before) << "the look only reads the grids";
        EXPECT_EQ(std::memcmp(&kept, &record, sizeof record), 0) << "and the record";
    }
}

TEST(Look, WithoutAGameItSaysSoAndItsPageFitsTheScreen) {
    headless_start("");
    // The whole list is compared, so no heading or direction may follow the sentence when there is
    // no record.
    EXPECT_EQ(look_lines(nullptr),
              std::vector<std::string>{"No game is under way yet: there is nothing to look at."});
    IoOverlayPage page;
    // look_page takes its record from game_live_record, not from the caller. Without a live game
    // it has the one sentence to wrap, which must fit a single page.
    EXPECT_EQ(look_page(0, 0, &page), 1) << "no live game in a test of the look alone";
}
