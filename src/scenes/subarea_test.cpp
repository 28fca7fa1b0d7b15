// Tests of the woods and swamps: scatter and lake drawn from the seed, the island, start, door and habitat.
#include "scenes/subarea.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/backend_headless.h"
#include "scenes/scene_test_support.h"
#include "tests/headless_support.h"

namespace {

// The lake as a picture, # for water; the island is the clear 2x2 block at columns 2-3, rows 2-3.
const char *const LAKE[7] = {"..##....", ".#####..", "##..##..", "##..###.",
                             ".####.##", "##......", ".#......"};

// Each test gets a fresh headless back end and its own record. Tests that draw through the helper
// inspect the live screen afterwards, and some then send further messages to the same scene.
class SubareaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless_start("");
        record = scene_test_record();
    }

    // Enters a woods or swamp of the given seed from the overland map and draws it on a cleared screen.
    void draw(int kind, int32_t seed) {
        // Going back to entry 0 before the push keeps repeated draws in one test from piling up:
        // the scene under test is at index 1 every time.
        record.scene_index = 0;
        scene_test_push(&record, kind, seed);
        // The scatter leaves many squares untouched, so without clearing, a scene drawn earlier in
        // the test would show through.
        io_clear_screen();
        subarea_message(MSG_DRAW, &record, nullptr);
    }

    GameRecord record;
};

// What the scene must show, worked out from the generator: 266 squares, row drawn first, then the lake.
struct ExpectedScene {
    // Indexed column first, then row. A flag per square is enough because the scatter may hit a
    // square twice, so there can be fewer than 266 trees.
    bool scattered[SCREEN_COLS][18] = {};
    int lake_left = 0, lake_top = 0;

    // Reseeds the shared generator and replays the scene's draws in the same order. Build it only
    // once the generator's current state is no longer needed.
    explicit ExpectedScene(uint32_t seed) {
        rng_srand(seed);
        for (int i = 0; i < 266; i++) {
            int row = rng_rand() % 16 + 1;
            int column = rng_rand() % 38 + 1;
            scattered[column][row] = true;
        }
        // The top falls in 2 to 8 and the left in 1 to 30, so the 7 by 8 box ends at row 14 and
        // column 37 at the furthest, inside the frame.
        lake_top = rng_rand() % 7 + 2;
        lake_left = rng_rand() % 30 + 1;
    }

    // The lake picture's character at a square, or 0 outside the lake's 8x7 box.
    char lake(int x, int y) const {
        int j = x - lake_left, i = y - lake_top;
        if (i < 0 || i >= 7 || j < 0 || j >= 8) return 0;
        return LAKE[i][j];
    }

    // Inside the frame, the checks run from the last thing painted to the first, so the first
    // match is what remains visible: door, island, water, scatter, then the cleared screen.
    ScreenCell at(int x, int y, int tile, int colour) const {
        if (x == 0 || x == SCREEN_COLS - 1 || y == 0 || y == SCREEN_MAP_BOTTOM)
            return {TILE_BOUNDARY, COLOUR_YELLOW};
        // Must come before the island check, since the door is one of the island's four squares. A
        // lake at left 5, top 3 has its door at (7, 6).
        if (x == lake_left + 2 && y == lake_top + 3) return {TILE_DOOR, COLOUR_RED};
        int j = x - lake_left, i = y - lake_top;
        if (i >= 2 && i <= 3 && j >= 2 && j <= 3) return {GLYPH_BLANK, COLOUR_BLACK};
        if (lake(x, y) == '#') return {TILE_WATER, COLOUR_BLUE};
        // Reached also for the dots of the lake picture outside the island, where the scatter
        // shows through.
        if (scattered[x][y]) return {tile, colour};
        return {GLYPH_BLANK, COLOUR_WHITE}; // as the cleared screen left it
    }
};

struct KindCase {
    int kind;
    int tile;
    int colour;
};

TEST_F(SubareaTest, SceneIsScatterThenLakeDrawnFromTheSeed) {
    const KindCase cases[] = {{KIND_WOODS, TILE_TREE, COLOUR_GREEN},
                              {KIND_SWAMP, TILE_MARSH, COLOUR_MAGENTA}};
    // Includes negative seeds and the largest int32_t. Both sides cast to uint32_t, so -1 seeds
    // them with 4294967295.
    const int32_t seeds[] = {0, 1, 77, -1, 2147483647, 123456789};
    for (const KindCase &c : cases)
        for (int32_t seed : seeds) {
            // A wrong level is planted first, so the check for 2 passes only if drawing sets it.
            record.area_level = 9;
            draw(c.kind, seed);
            EXPECT_EQ(record.area_level, 2);
            ExpectedScene expected(static_cast<uint32_t>(seed));
            int mismatches = 0;
            const Screen screen = Screen::live();
            for (int x = 0; x < SCREEN_COLS; x++)
                for (int y = 0; y < SCREEN_MAP_ROWS; y++) {
                    ScreenCell want = expected.at(x, y, c.tile, c.colour);
                    ScreenCell got = screen.at(x, y);
                    // The count rises on every mismatch, but only the first three are described,
                    // which keeps a wholly wrong scene from flooding the log.
                    if (!(got == want) && mismatches++ < 3)
                        ADD_FAILURE() << "kind " << c.kind << " seed " << seed << " at (" << x << ", " << y
                                      << "): glyph " << got.glyph << "/" << got.colour << ", want "
                                      << want.glyph << "/" << want.colour;
                }
            EXPECT_EQ(mismatches, 0) << "kind " << c.kind << " seed " << seed;
        }
}

// 266 squares at two draws each make 532, and the lake's top and left bring it to 534.
TEST_F(SubareaTest, DrawingConsumesExactly534Draws) {
    const int32_t seeds[] = {3, 40000, -12345};
    for (int kind : {KIND_WOODS, KIND_SWAMP})
        for (int32_t seed : seeds) {
            draw(kind, seed);
            uint64_t reached = rng_state(); // before state_after reseeds
            EXPECT_EQ(reached, state_after(static_cast<uint32_t>(seed), 534)) << kind << " " << seed;
        }
}

TEST_F(SubareaTest, SameSeedDrawsTheSameSceneEveryTime) {
    for (int kind : {KIND_WOODS, KIND_SWAMP}) {
        draw(kind, 4242);
        std::vector<ScreenCell> first = Screen::live().map_area();
        // The sum of the two kinds less the current one gives the other kind.
        draw(KIND_WOODS + KIND_SWAMP - kind, 999); // another scene in between
        // Moves the generator on, so a scene that failed to reseed itself would start from a
        // different state and not match.
        for (int i = 0; i < 50; i++)
            rng_rand();
        draw(kind, 4242);
        EXPECT_TRUE(Screen::live().map_area() == first) << kind;
        // The neighbouring seed must differ, or the equality above could be met by a scene that
        // ignores its seed.
        draw(kind, 4243);
        EXPECT_FALSE(Screen::live().map_area() == first) << kind;
    }
}

TEST_F(SubareaTest, IslandIsNeverCoveredAndOnlyReachedThroughWater) {
    for (int kind : {KIND_WOODS, KIND_SWAMP})
        for (int32_t seed = 0; seed < 150; seed++) {
            draw(kind, seed);
            const Screen screen = Screen::live();
            int doors = 0, door_x = 0, door_y = 0;
            for (int x = 0; x < SCREEN_COLS; x++)
                for (int y = 0; y < SCREEN_MAP_ROWS; y++)
                    if (screen.glyph(x, y) == TILE_DOOR) {
                        doors++;
                        door_x = x;
                        door_y = y;
                    }
            // Stops here on failure, because the lake's corner is worked out from the single door
            // found.
            ASSERT_EQ(doors, 1) << seed;
            // The door is the island's bottom-left square; the lake lies within columns 1-37, rows 2-14.
            int left = door_x - 2, top = door_y - 3;
            EXPECT_TRUE(left >= 1 && left + 7 <= 37 && top >= 2 && top + 6 <= 14) << seed;
            EXPECT_EQ(screen.colour(door_x, door_y), COLOUR_RED);
            for (ScreenCell blank :
                 {screen.at(left + 2, top + 2), screen.at(left + 3, top + 2), screen.at(left + 3, top + 3)})
                EXPECT_TRUE(blank == (ScreenCell{GLYPH_BLANK, COLOUR_BLACK})) << seed;
            for (int i = 1; i <= 4; i++)
                for (int j = 1; j <= 4; j++) {
                    // Skipping the island leaves the 12 squares around it. The corners count too,
                    // so not even a diagonal step gets past the water.
                    if (i >= 2 && i <= 3 && j >= 2 && j <= 3) continue;
                    EXPECT_EQ(screen.glyph(left + j, top + i), TILE_WATER)
                        << seed << " ring " << j << "," << i;
                }
        }
}

TEST_F(SubareaTest, LakeLeavesItsClearSquaresAlone) {
    io_clear_screen();
    // Fills exactly the lake's box, columns 5 to 12 and rows 3 to 9, so any square the lake does
    // not paint still shows a tree.
    for (int x = 5; x < 13; x++)
        for (int y = 3; y < 10; y++)
            io_put(x, y, COLOUR_GREEN, TILE_TREE);
    subarea_draw_lake(5, 3);
    const Screen screen = Screen::live();
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < 8; j++) {
            ScreenCell got = screen.at(5 + j, 3 + i);
            bool island = i >= 2 && i <= 3 && j >= 2 && j <= 3;
            // The picture marks the island with dots like the other clear squares, but the lake
            // blanks it, so the tree check below would fail there.
            if (island) continue;
            if (LAKE[i][j] == '#')
                EXPECT_TRUE(got == (ScreenCell{TILE_WATER, COLOUR_BLUE})) << j << "," << i;
            else
                EXPECT_TRUE(got == (ScreenCell{TILE_TREE, COLOUR_GREEN})) << j << "," << i;
        }
    EXPECT_EQ(screen.glyph(7, 6), TILE_DOOR);
}

// The temple kind stands for any kind other than swamp: the handler treats them all as woods.
TEST_F(SubareaTest, StartSquareAndHabitatByKind) {
    struct {
        int kind;
        const char *habitat;
    } cases[] = {{KIND_SWAMP, "AFL"}, {KIND_WOODS, "FAEHL"}, {KIND_TEMPLE, "FAEHL"}};
    for (const auto &c : cases) {
        record.scene_index = 0;
        SceneEntry *entry = scene_test_push(&record, c.kind, 5);
        subarea_message(MSG_START, &record, nullptr);
        EXPECT_EQ(entry->x, 20);
        EXPECT_EQ(entry->y, 16);
        char habitat[HABITAT_SIZE];
        // Filling the buffer first means the match depends on the handler writing the letters and
        // the terminating null itself.
        std::memset(habitat, 'x', sizeof habitat);
        subarea_message(MSG_HABITAT, &record, habitat);
        EXPECT_STREQ(habitat, c.habitat) << c.kind;
    }
}

TEST_F(SubareaTest, DoorLeadsIntoTheLairFromASwampAndTheTempleFromWoods) {
    struct {
        int kind;
        int inner;
        const char *title;
    } cases[] = {{KIND_SWAMP, KIND_LAIR, "Vounim's"}, {KIND_WOODS, KIND_TEMPLE, "The Temple Of"}};
    for (const auto &c : cases) {
        draw(c.kind, 31337);
        SceneEntry *entry = record_scene(&record);
        // Replays the seed to learn where the lake lies, which puts the player on the door without
        // a walk.
        ExpectedScene expected(31337);
        entry->x = expected.lake_left + 2;
        entry->y = expected.lake_top + 3;
        // Arrival is decided by the glyph under the player, so the entry has to be shown at its
        // new position before the arrive message is sent.
        class_message(MSG_SHOW, &record, nullptr);
        ASSERT_EQ(entry->under_glyph, TILE_DOOR);
        subarea_message(MSG_ARRIVE, &record, nullptr);
        // The subarea stays at index 1 and the interior is stacked above it.
        ASSERT_EQ(record.scene_index, 2);
        EXPECT_EQ(record_scene(&record)->kind, c.inner);
        EXPECT_EQ(record.area_level, 4);
        EXPECT_EQ(Screen::live().text(c.inner == KIND_LAIR ? 26 : 24, 6, std::strlen(c.title)), c.title);
    }
}

TEST_F(SubareaTest, OtherArrivalsGoToTheSharedSquareBehaviour) {
    draw(KIND_SWAMP, 8);
    SceneEntry *entry = record_scene(&record);
    // Set by hand, so the test needs no lake square to stand on.
    entry->under_glyph = TILE_WATER;
    // A draw that fights no encounter comes next, so only the water's cost shows.
    rng_srand(seed_where([] { return rng_rand() % 3 != 0; }));
    record.stamina = 100;
    subarea_message(MSG_ARRIVE, &record, nullptr);
    // Water takes 20 of the 100 points, and the scene index below shows that no scene was entered
    // or left.
    EXPECT_EQ(record.stamina, 80);
    EXPECT_EQ(record.scene_index, 1);
}

TEST(SubareaDeathTest, NullRecordOrHabitatBufferIsABrokenContract) {
    // The record is checked before the message is looked at, so even messages this scene hands on
    // to the class default end the program here.
    for (int msg : {MSG_DRAW, MSG_START, MSG_SHOW, MSG_ARRIVE, MSG_HABITAT})
        EXPECT_EXIT(subarea_message(msg, nullptr, nullptr), ::testing::ExitedWithCode(1),
                    "Error at [0-9]+ of subarea\\.")
            << msg;
    GameRecord record = scene_test_record();
    scene_test_push(&record, KIND_WOODS, 1);
    // With a valid record, the exit now comes from the habitat case's own check of the buffer. The
    // pattern accepts any number, so edits that shift the source do not break it.
    EXPECT_EXIT(subarea_message(MSG_HABITAT, &record, nullptr), ::testing::ExitedWithCode(1),
                "Error at [0-9]+ of subarea\\.");
}

} // namespace
