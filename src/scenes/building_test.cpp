// Tests of the buildings: floor plans, treasure placement, the tower's floors and stairways, the treasure
// find.
#include "scenes/building.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "platform/backend_headless.h"
#include "scenes/scene_test_support.h"
#include "tests/headless_support.h"

namespace {

// Floor plan as drawn for first index s = 0 and band height n = 4, columns 2-22, rows 0-16:
// # wall (red), d door (blank, red), g cross-wall gap (blank, black), . untouched floor, E exit.
const char *const PLAN_S0_N4[17] = {
    "#####################", "#...d......#..#.....#", "#...#......#..d.....#", "#...#......d..#.....#",
    "##g#########g####g###", "#.....d...#...#.....#", "#.....#...#...d.....#", "#.....#...d...#.....#",
    "##g#########g####g###", "#.....d....#..#.....#", "#.....#....#..d.....#", "#.....#....d..#.....#",
    "##g#########g####g###", "#.....#..#..........#", "#.....#..d..........#", "#.....d..#..........#",
    "#####E###############",
};

// Doors, gaps and untouched floor share the blank glyph and differ only in colour, so comparing
// whole cells tells a drawn door from a square the plan never wrote. Any character not listed, '.'
// included, stands for the white blank of a cleared screen.
ScreenCell plan_cell(char c) {
    switch (c) {
    case '#': return {TILE_WALL, COLOUR_RED};
    case 'd': return {GLYPH_BLANK, COLOUR_RED};
    case 'g': return {GLYPH_BLANK, COLOUR_BLACK};
    case 'E': return {TILE_EXIT, COLOUR_CYAN};
    default: return {GLYPH_BLANK, COLOUR_WHITE};
    }
}

bool is_wall(const Screen &screen, int x, int y) {
    return screen.glyph(x, y) == TILE_WALL;
}

int treasure_count() {
    return Screen::live().count(TILE_TREASURE);
}

// Each test starts with an empty key script and a fresh record. Tests that answer the stairway
// prompt call headless_start again with their own keys, and those that loop over kinds reset the
// record or its scene_index themselves.
class BuildingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless_start("");
        record = scene_test_record();
    }

    // A tower of the given number of floors above the overland map, the top one current.
    void tower(int floors, int32_t seed = 1000) {
        // Going back to entry 0 first lets a test call this in a loop without floors piling up.
        // The floors get the seeds seed, seed + 1 and so on, so each has its own; the current one
        // is entry `floors`, at area level floors + 1.
        record.scene_index = 0;
        for (int i = 0; i < floors; i++)
            scene_test_push(&record, KIND_TOWER, seed + i);
    }

    // Draws the current scene on a cleared screen, the seed clock first giving clock_value.
    void draw(uint32_t clock_value = 1) {
        // The clock is set before the drawing because the treasure reseeds the generator from it:
        // the same clock_value gives the same treasure. The screen is cleared because a plan
        // writes only walls, doors and gaps and would leave old floor squares as they were.
        headless_reset_clocks(clock_value);
        io_clear_screen();
        class_message(MSG_DRAW, &record, nullptr);
    }

    // Stands the player on a square of the current scene, as the turn loop would.
    void stand(int x, int y) {
        // The position goes into the entry before the message, which shows the player there and
        // keeps the covered glyph in the entry's under_glyph.
        SceneEntry *entry = record_scene(&record);
        entry->x = x;
        entry->y = y;
        class_message(MSG_SHOW, &record, nullptr);
    }

    GameRecord record;
};

TEST_F(BuildingTest, WorkedExampleFloorPlan) {
    // The condition repeats the plan's first two draws in their order: start index, then band
    // height. Index 0 reads the widths 4, 7 and 3, so the first band's inner walls stand in
    // columns 4 + 2 = 6, 6 + 7 = 13 and 13 + 3 = 16. Height 4 puts the third gap at 3 * 4 + 2 =
    // 14.
    uint32_t seed = seed_where([] { return rng_rand() % 31 == 0 && rng_rand() % 5 + 4 == 4; });
    io_clear_screen();
    record.area_level = 2;
    rng_srand(seed);
    // The treasure step reseeds from this clock, so the generator's final state depends on 777 and
    // no longer on the plan's seed: it must be exactly one draw further on.
    headless_reset_clocks(777);
    building_draw_floor(&record, 1);
    const Screen screen = Screen::live();
    for (int y = 0; y <= 16; y++)
        for (int x = 2; x <= 22; x++) {
            // The plan's strings begin at column 2, so column x is character x - 2: the 'd' at
            // index 4 of row 1 is the door at (6, 1).
            ScreenCell want = plan_cell(PLAN_S0_N4[y][x - 2]);
            ScreenCell got = screen.at(x, y);
            EXPECT_TRUE(got == want) << "(" << x << ", " << y << "): " << got.glyph << "/" << got.colour;
        }
    // Nothing outside the rectangle; no treasure below level 4, though its chance is still drawn.
    for (int y = 0; y < SCREEN_MAP_ROWS; y++)
        for (int x = 23; x < SCREEN_COLS; x++)
            EXPECT_TRUE(screen.at(x, y) == plan_cell('.')) << x << "," << y;
    uint64_t reached = rng_state(); // before state_after reseeds
    EXPECT_EQ(reached, state_after(777, 1));
}

TEST_F(BuildingTest, WithoutTheExitFlagTheBottomWallIsWhole) {
    uint32_t seed = seed_where([] { return rng_rand() % 31 == 0 && rng_rand() % 5 + 4 == 4; });
    io_clear_screen();
    rng_srand(seed);
    building_draw_floor(&record, 0);
    // Treasure cannot disturb this row, whatever the record's level: its rows are drawn as
    // rng_rand() % 16, which ends at 15.
    for (int x = 2; x <= 22; x++)
        EXPECT_TRUE(Screen::live().at(x, 16) == plan_cell('#')) << x;
}

TEST_F(BuildingTest, OuterWallsStayWholeAndStairwayCornersOpenForEveryPlan) {
    // Enough seeds to start the plan at every index, the empty room widths among them.
    std::set<int> first_indices;
    for (uint32_t seed = 0; seed < 400; seed++) {
        rng_srand(seed);
        first_indices.insert(rng_rand() % 31);
        io_clear_screen();
        // Seeded a second time because noting the start index used up the first draw, and the
        // building must begin from that same draw.
        rng_srand(seed);
        building_draw_floor(&record, 0);
        const Screen screen = Screen::live();
        for (int x = 2; x <= 22; x++)
            EXPECT_TRUE(is_wall(screen, x, 0) && is_wall(screen, x, 16)) << seed << " column " << x;
        for (int y = 1; y <= 15; y++)
            EXPECT_TRUE(is_wall(screen, 2, y) && is_wall(screen, 22, y)) << seed << " row " << y;
        // These are the two stairway squares, (21, 1) on even tower levels and (3, 15) on odd
        // ones. Column 3 stays open because an inner wall there would need a width of 1, which the
        // table lacks.
        EXPECT_FALSE(is_wall(screen, 21, 1) || is_wall(screen, 3, 15)) << seed;
    }
    // Guards the coverage: with fewer seeds some start index could be missed, and the checks above
    // would still pass on the plans that remain.
    EXPECT_EQ(first_indices.size(), 31u);
}

// What to expect of a drawn height n, whose bands are not all n rows high. With n = 7 the second
// band starts at row 8; as 8 + 7 = 15 would leave row 15 on its own, the band takes it too and
// runs from 8 to 15. With n = 4 the last band is cut to rows 13 to 15. A cross wall is drawn over
// the last row of the band above it, so its row belongs to both lists.
struct BandCase {
    int n;
    std::vector<std::pair<int, int>> bands; // first and last row of each band
    std::set<int> cross_rows;
};

TEST_F(BuildingTest, PlanForEachBandHeight) {
    const BandCase cases[] = {
        {4, {{1, 4}, {5, 8}, {9, 12}, {13, 15}}, {4, 8, 12}},
        {5, {{1, 5}, {6, 10}, {11, 15}}, {5, 10}},
        {6, {{1, 6}, {7, 12}, {13, 15}}, {6, 12}},
        {7, {{1, 7}, {8, 15}}, {7}},
        {8, {{1, 8}, {9, 15}}, {8}},
    };
    for (const BandCase &c : cases)
        for (int which = 0; which < 3; which++) {
            // A few different first indices for each height.
            int found = -1;
            // The first draw is the start index and is dropped here; the second gives the height.
            // `found` starts at -1 and counts only seeds of the right height, so the three passes
            // take the first, second and third match.
            uint32_t seed = seed_where([&] {
                rng_rand();
                return rng_rand() % 5 + 4 == c.n && ++found == which;
            });
            // Gives 14, 17, 20, 23 and 26 for heights 4 to 8, so only 7 and 8 put the gap beyond
            // the right wall at column 22. It follows the height first drawn, even where a later
            // band grows by a row.
            const int gap = 3 * c.n + 2;
            io_clear_screen();
            // An X on each expected third gap has to be gone afterwards. Right of the building
            // nothing else of the plan would cover it, so an X left there means the gap was not
            // drawn.
            for (int row : c.cross_rows)
                io_put(gap, row, COLOUR_MAGENTA, 'X');
            rng_srand(seed);
            building_draw_floor(&record, 0);
            const Screen screen = Screen::live();
            for (int row = 1; row <= 15; row++) {
                if (c.cross_rows.count(row)) {
                    // The cross wall is laid over the inner walls and doors already on its row, so
                    // each square here is either red wall or one of the gaps, which are cut last.
                    for (int x = 3; x <= 21; x++) {
                        bool is_gap = x == 4 || x == 19 || x == gap;
                        EXPECT_TRUE(screen.at(x, row) == (is_gap ? plan_cell('g') : plan_cell('#')))
                            << "n " << c.n << " cross row " << row << " column " << x;
                    }
                    // Right of the building the blank of the third gap is drawn all the same.
                    if (gap > 22) {
                        EXPECT_TRUE(screen.at(gap, row) == plan_cell('g')) << "n " << c.n;
                    }
                } else {
                    // No inner wall ever stands in columns 3 and 4.
                    EXPECT_FALSE(is_wall(screen, 3, row) || is_wall(screen, 4, row))
                        << "n " << c.n << " row " << row;
                }
            }
            // Inside a band every row below the first three shows the same inner walls, and the
            // first three show them too, but for at most one door each.
            for (auto band : c.bands) {
                // A cross wall takes the band's last row, so the inner walls end one row higher.
                // Of band 1 to 4 only rows 1 to 3 are left, all of them rows that may hold a door;
                // with no full row to compare with, the band is skipped.
                int last_inner = c.cross_rows.count(band.second) ? band.second - 1 : band.second;
                if (last_inner - band.first < 3) continue;
                // The band's fourth row serves as the model: doors are cut only in its first three
                // rows, so here each inner wall is whole.
                std::set<int> walls;
                for (int x = 5; x <= 21; x++)
                    if (is_wall(screen, x, band.first + 3)) walls.insert(x);
                EXPECT_FALSE(walls.empty());
                for (int row = band.first; row <= last_inner; row++) {
                    std::set<int> here;
                    for (int x = 5; x <= 21; x++)
                        if (is_wall(screen, x, row)) here.insert(x);
                    if (row - band.first >= 3) {
                        EXPECT_EQ(here, walls) << "n " << c.n << " row " << row;
                    } else {
                        for (int x : here)
                            EXPECT_TRUE(walls.count(x)) << "n " << c.n << " row " << row;
                        // At most one door, not exactly one. With widths 6, 0 and 3 the first two
                        // walls share column 8, and in the band's top row the second wall is
                        // written over the first one's door, leaving no opening there.
                        EXPECT_LE(walls.size() - here.size(), 1u) << "n " << c.n << " row " << row;
                    }
                }
            }
        }
}

TEST_F(BuildingTest, LairAndTempleDrawTheirPlanTitlesAndExit) {
    struct {
        int kind;
        int x1, x2;
        const char *line1, *line2;
    } cases[] = {{KIND_LAIR, 26, 28, "Vounim's", "Lair"},
                 {KIND_TEMPLE, 24, 26, "The Temple Of", "Y'Naigoth"}};
    for (const auto &c : cases) {
        scene_test_push(&record, c.kind, 2024);
        // A wrong level on purpose: the 4 checked below can only come from the drawing.
        record.area_level = 1;
        draw();
        EXPECT_EQ(record.area_level, 4);
        EXPECT_EQ(Screen::live().text(c.x1, 6, std::strlen(c.line1)), c.line1);
        EXPECT_EQ(Screen::live().text(c.x2, 7, std::strlen(c.line2)), c.line2);
        EXPECT_EQ(Screen::live().colour(c.x1, 6), COLOUR_YELLOW);
        EXPECT_EQ(Screen::live().colour(c.x2, 7), COLOUR_YELLOW);
        EXPECT_TRUE(Screen::live().at(7, 16) == plan_cell('E'));
        // Back to entry 0, so the temple is pushed onto the same stack as the lair was and not on
        // top of it.
        record.scene_index = 0;
    }
}

// The plan with the treasure lifted: glyphs only, since treasure takes the colour of its own.
std::vector<int> plan_without_treasure() {
    // Treasure is laid on blank squares only, so a blank is what each piece covered. The player's
    // glyph is not lifted: drawings compared this way need the player on the same square, or on
    // none.
    std::vector<int> glyphs;
    for (const ScreenCell &cell : Screen::live().map_area())
        glyphs.push_back(cell.glyph == TILE_TREASURE ? GLYPH_BLANK : cell.glyph);
    return glyphs;
}

TEST_F(BuildingTest, PlanStaysWhileTreasureMovesWithTheClock) {
    for (int kind : {KIND_LAIR, KIND_TEMPLE, KIND_TOWER}) {
        record.scene_index = 0;
        if (kind == KIND_TOWER)
            tower(4, 5150); // floor 4 holds treasure
        else
            scene_test_push(&record, kind, 5150);
        draw(1);
        std::vector<ScreenCell> first = Screen::live().map_area();
        std::vector<int> plan = plan_without_treasure();
        draw(1);
        EXPECT_TRUE(Screen::live().map_area() == first) << "same clock, same treasure";
        std::set<std::vector<ScreenCell>> layouts;
        int with_treasure = 0;
        for (uint32_t clock_value = 2; clock_value < 40; clock_value++) {
            draw(clock_value);
            // The plan follows from the scene entry's seed, which stays the same through the loop
            // while the clock changes.
            EXPECT_EQ(plan_without_treasure(), plan) << kind << " clock " << clock_value;
            int count = treasure_count();
            // A floor that gets treasure is given rng_rand() % 4 + 2 pieces, so 2 to 5. Each needs
            // a square that is still blank, so two pieces do not share one.
            EXPECT_TRUE(count == 0 || (count >= 2 && count <= 5)) << count;
            with_treasure += count > 0;
            const Screen screen = Screen::live();
            layouts.insert(screen.map_area());
            // Treasure lies only on squares the plan leaves blank, inside the rectangle.
            for (int x = 0; x < SCREEN_COLS; x++)
                for (int y = 0; y < SCREEN_MAP_ROWS; y++)
                    if (screen.glyph(x, y) == TILE_TREASURE) {
                        EXPECT_EQ(screen.colour(x, y), COLOUR_WHITE);
                        // The draw ranges wider, over columns 2 to 22 and rows 0 to 15. Squares of
                        // the outer walls come up too, but they are not blank and the draw is
                        // repeated.
                        EXPECT_TRUE(x >= 3 && x <= 21 && y >= 1 && y <= 15) << x << "," << y;
                    }
        }
        // Of the 38 clock values about two in three, some 25, should bring treasure, so more than
        // 10 leaves ample room for chance.
        EXPECT_GT(with_treasure, 10) << kind;
        EXPECT_GT(layouts.size(), 10u) << kind;
    }
}

TEST_F(BuildingTest, TreasureNeverOnTheFirstTwoFloorsAndTwoTimesInThreeAbove) {
    const int drawings = 450;
    for (int floor = 1; floor <= 6; floor++) {
        tower(floor, 90 + floor);
        int with_treasure = 0;
        for (int i = 0; i < drawings; i++) {
            // Gives 450 different clock values spread far apart, from 13 up in steps of 7919,
            // where neighbouring seeds might give related first draws.
            draw(static_cast<uint32_t>(i * 7919 + 13));
            with_treasure += treasure_count() > 0;
        }
        // Floors 1 and 2 are levels 2 and 3, where the treasure step returns after its first draw.
        if (floor <= 2) {
            EXPECT_EQ(with_treasure, 0) << "floor " << floor;
        } else {
            double share = static_cast<double>(with_treasure) / drawings;
            // The chance is 2/3, as one first draw in three is a multiple of 3. Over 450 drawings
            // the standard deviation is about 0.022, so both bounds lie more than three of them
            // away.
            EXPECT_GT(share, 0.59) << "floor " << floor;
            EXPECT_LT(share, 0.74) << "floor " << floor;
        }
    }
}

TEST_F(BuildingTest, TowerFloorsByLevel) {
    for (int floor = 1; floor <= 6; floor++) {
        tower(floor, 7000);
        draw();
        int level = floor + 1;
        EXPECT_EQ(record.area_level, level);
        // The stairway changes corner from level to level: floor 1 is level 2, even, and has it at
        // (21, 1); floor 2 is level 3 and has it at (3, 15).
        int stairs_x = level % 2 == 0 ? 21 : 3, stairs_y = level % 2 == 0 ? 1 : 15;
        EXPECT_TRUE(Screen::live().at(stairs_x, stairs_y) == (ScreenCell{TILE_STAIRS, COLOUR_BLUE})) << floor;
        // Mirrors the square through the building's middle: 24 - 21 = 3 and 16 - 1 = 15, the
        // corner this level does not use.
        int other_x = 24 - stairs_x, other_y = 16 - stairs_y;
        EXPECT_NE(Screen::live().glyph(other_x, other_y), TILE_STAIRS) << floor;
        // Only the ground floor has an exit; above it the bottom wall is closed.
        EXPECT_TRUE(Screen::live().at(7, 16) == plan_cell(floor == 1 ? 'E' : '#')) << floor;
        EXPECT_EQ(Screen::live().text(28, 5, 5), "Tower");
        EXPECT_EQ(Screen::live().text(26, 6, 9), "Of Zaexon");
        EXPECT_EQ(Screen::live().text(27, 8, 8), "Floor " + std::to_string(floor) + " ");
        EXPECT_EQ(Screen::live().colour(27, 8), COLOUR_YELLOW);
    }
}

TEST_F(BuildingTest, StairwayCoversTreasureOnItsSquare) {
    // Search the clock for a drawing of floor 4 whose treasure lands on its stairway square.
    tower(4, 4711);
    bool covered = false;
    for (uint32_t clock_value = 1; clock_value < 20000 && !covered; clock_value++) {
        headless_reset_clocks(clock_value);
        io_clear_screen();
        record.area_level = 5;
        // Repeats the tower's drawing by hand without its stairway, which would hide any treasure
        // on the square. The scene's seed gives the same plan and the same clock the same
        // treasure, so the full drawing below meets the same layout.
        rng_srand(static_cast<uint32_t>(record_scene(&record)->seed));
        building_draw_floor(&record, 0);
        if (Screen::live().glyph(3, 15) != TILE_TREASURE) continue;
        covered = true;
        draw(clock_value);
        EXPECT_TRUE(Screen::live().at(3, 15) == (ScreenCell{TILE_STAIRS, COLOUR_BLUE}));
    }
    // Without this the test would pass having compared nothing, should no clock value put treasure
    // on the square.
    EXPECT_TRUE(covered);
}

TEST_F(BuildingTest, LevelWalkStopsAtTheFirstOtherKindAndAtEntryZero) {
    // Tower entries are set in memory just ahead of the record, so a walk that ran on below entry
    // 0 could meet more towers and report too high a level.
    struct Padded {
        SceneEntry below[2];
        GameRecord record;
    };
    struct {
        // The level is one more than the unbroken run of tower entries that ends at the current
        // one. Overland, woods, tower, tower gives 3; overland, tower, lair, tower gives 2,
        // because the lair ends the run.
        std::vector<int> kinds; // from entry 0 up to the current one
        int level;
    } cases[] = {
        {{KIND_OVERLAND, KIND_WOODS, KIND_TOWER, KIND_TOWER}, 3},
        {{KIND_TOWER, KIND_TOWER, KIND_TOWER}, 4},
        {{KIND_TOWER}, 2},
        {{KIND_OVERLAND, KIND_TOWER, KIND_LAIR, KIND_TOWER}, 2},
    };
    for (const auto &c : cases) {
        Padded padded;
        std::memset(&padded, 0, sizeof padded);
        for (SceneEntry &entry : padded.below)
            entry.kind = KIND_TOWER;
        padded.record = scene_test_record();
        for (size_t i = 0; i < c.kinds.size(); i++) {
            padded.record.scenes[i].kind = c.kinds[i];
            padded.record.scenes[i].seed = 300 + static_cast<int32_t>(i);
        }
        // The entries were written directly, without a push, so the current index has to be set by
        // hand to the last of them.
        padded.record.scene_index = static_cast<int32_t>(c.kinds.size()) - 1;
        io_clear_screen();
        tower_message(MSG_DRAW, &padded.record, nullptr);
        EXPECT_EQ(padded.record.area_level, c.level) << c.kinds.size();
    }
}

TEST_F(BuildingTest, StartSquares) {
    for (int kind : {KIND_LAIR, KIND_TEMPLE}) {
        record.scene_index = 0;
        SceneEntry *entry = scene_test_push(&record, kind, 1);
        building_message(MSG_START, &record, nullptr);
        // The square just inside the exit, which is at (7, 16) in the bottom wall.
        EXPECT_EQ(entry->x, 7);
        EXPECT_EQ(entry->y, 15);
    }
    tower(1);
    tower_message(MSG_START, &record, nullptr);
    EXPECT_EQ(record_scene(&record)->x, 7);
    EXPECT_EQ(record_scene(&record)->y, 15);
    // The ground floor's player is moved to its stairway before the next floor is pushed. The new
    // floor must take over this square and not the (7, 15) used on coming in from outside.
    record.scenes[1].x = 21;
    record.scenes[1].y = 1;
    scene_test_push(&record, KIND_TOWER, 2);
    tower_message(MSG_START, &record, nullptr);
    EXPECT_EQ(record_scene(&record)->x, 21);
    EXPECT_EQ(record_scene(&record)->y, 1);
}

TEST_F(BuildingTest, HabitatLetters) {
    struct {
        int kind;
        const char *letters;
    } cases[] = {{KIND_LAIR, "CBE"}, {KIND_TEMPLE, "CBE"}, {KIND_TOWER, "CAGE"}};
    for (const auto &c : cases) {
        record.scene_index = 0;
        scene_test_push(&record, c.kind, 1);
        char habitat[HABITAT_SIZE];
        // Filled with letters so that a missing end of string would show as extra characters in
        // the comparison.
        std::memset(habitat, 'x', sizeof habitat);
        class_message(MSG_HABITAT, &record, habitat);
        EXPECT_STREQ(habitat, c.letters);
    }
}

struct StairsCase {
    int floor;
    const char *keys;
};

TEST_F(BuildingTest, TopAndGroundStairsAreBlocked) {
    // Keys that do not answer the prompt come first and must be passed over: X, 5 and ENTER before
    // U on the top floor, Q before D on the ground floor. No tokens left at the end shows that the
    // answer itself was read.
    const StairsCase cases[] = {{6, "X 5 ENTER U"}, {1, "Q D"}};
    for (const StairsCase &c : cases) {
        headless_start(c.keys);
        tower(c.floor, 321);
        draw();
        stand(record.area_level % 2 == 0 ? 21 : 3, record.area_level % 2 == 0 ? 1 : 15);
        std::vector<ScreenCell> before = Screen::live().map_area();
        GameRecord kept;
        // Copied byte for byte and not by assignment, so that memcmp can compare the whole record,
        // any padding included.
        std::memcpy(&kept, &record, sizeof record);
        building_stairs(&record);
        EXPECT_EQ(headless_tokens_left(), 0);
        EXPECT_EQ(headless_messages(),
                  (std::vector<std::string>{"A stairway.... up or down ?", "These stairs are blocked"}));
        EXPECT_EQ(std::memcmp(&kept, &record, sizeof record), 0) << "floor " << c.floor;
        EXPECT_TRUE(Screen::live().map_area() == before);
        // The prompt and the refusal must be wiped again; headless_messages still lists them
        // although the row is blank.
        EXPECT_EQ(Screen::live().text(0, SCREEN_MESSAGE_ROW, 40), std::string(40, ' '));
    }
}

TEST_F(BuildingTest, StairsDownWithNoEntryBelowAreBlockedWhateverTheLevelSays) {
    headless_start("D");
    // Level 5 alone would allow a way down, so the refusal has to come from the stack: entry 0 has
    // nothing below it, and scene_index must not drop to -1.
    record.scenes[0].kind = KIND_TOWER;
    record.area_level = 5; // not drawn since: the level no longer matches the stack
    building_stairs(&record);
    EXPECT_EQ(record.scene_index, 0);
    EXPECT_EQ(headless_messages().back(), "These stairs are blocked");
}

TEST_F(BuildingTest, StairsUpFromFloorOneAndBackDown) {
    // One key for each of the three calls of building_stairs below.
    headless_start("U D U");
    tower(1, 8080);
    draw();
    stand(21, 1);
    record.turns = 40;
    record.exit_turn = 12;
    building_stairs(&record);
    ASSERT_EQ(record.scene_index, 2);
    EXPECT_EQ(record_scene(&record)->kind, KIND_TOWER);
    EXPECT_EQ(record_scene(&record)->x, 21);
    EXPECT_EQ(record_scene(&record)->y, 1);
    EXPECT_EQ(record.area_level, 3);
    EXPECT_EQ(Screen::live().glyph(21, 1), TILE_PLAYER);
    EXPECT_EQ(Screen::live().glyph(3, 15), TILE_STAIRS);
    EXPECT_EQ(Screen::live().text(27, 8, 7), "Floor 2");
    int32_t floor_two_seed = record_scene(&record)->seed;
    std::vector<int> floor_two = plan_without_treasure();

    // Hidden before stand overwrites x and y, since the entry holds a single position and a single
    // covered glyph.
    class_message(MSG_HIDE, &record, nullptr);
    stand(3, 15);
    ASSERT_EQ(record_scene(&record)->under_glyph, TILE_STAIRS);
    // Read after the climb, because it is the way down that must leave it alone.
    int32_t exit_turn = record.exit_turn;
    building_stairs(&record);
    ASSERT_EQ(record.scene_index, 1);
    // Floor 1 was left from (21, 1), but the player comes down on the square where the stairs were
    // taken on floor 2.
    EXPECT_EQ(record.scenes[1].x, 3);
    EXPECT_EQ(record.scenes[1].y, 15);
    EXPECT_EQ(record.area_level, 2);
    EXPECT_EQ(record.exit_turn, exit_turn);
    EXPECT_EQ(Screen::live().glyph(3, 15), TILE_PLAYER);
    EXPECT_EQ(Screen::live().glyph(21, 1), TILE_STAIRS);
    EXPECT_EQ(Screen::live().glyph(7, 16), TILE_EXIT);
    EXPECT_EQ(Screen::live().text(27, 8, 7), "Floor 1");

    // The floor above keeps its plan: climbing again from the same stairway finds it unchanged.
    class_message(MSG_HIDE, &record, nullptr);
    stand(21, 1);
    building_stairs(&record);
    EXPECT_EQ(headless_tokens_left(), 0);
    ASSERT_EQ(record.scene_index, 2);
    // The seed is what fixes the plan, so a new one drawn on the second climb would fail here.
    EXPECT_EQ(record_scene(&record)->seed, floor_two_seed);
    EXPECT_EQ(plan_without_treasure(), floor_two);
}

TEST_F(BuildingTest, TowerStairsSquareGoesToTheStairwayAlone) {
    headless_start("U");
    // The top floor is used because its way up is blocked: a real climb would draw another floor
    // and reseed the generator, leaving no state to compare.
    tower(6, 55);
    draw();
    stand(3, 15);
    uint64_t state = rng_state();
    tower_message(MSG_ARRIVE, &record, nullptr);
    EXPECT_EQ(headless_tokens_left(), 0);
    EXPECT_EQ(headless_messages().back(), "These stairs are blocked");
    EXPECT_EQ(rng_state(), state) << "no encounter roll on a stairway";
}

// One find: the record before it, the draws that decide it, and the record and messages after it.
// keeps_treasure tells whether the find's worth stays in the treasure; a bauble or a stone that
// does not fit leaves the sum as it was.
struct FindCase {
    const char *what;
    int kind, level, amulet, stones, helm;
    int m;          // the find's draw % 1000
    int stone_roll; // the stone's draw % 100, or -1 when none is drawn
    int amulet_after, stones_after, helm_after;
    bool keeps_treasure;
    std::vector<std::string> messages;
};

TEST_F(BuildingTest, TreasureFind) {
    const std::string helm = "You find the HELM OF EVANNA !!!!",
                      amulet = "You find the AMULET OF ALARIAN... empty", bauble = "A worthless bauble",
                      precious = "A precious stone....", stone = "An Amulet Stone...",
                      fits = "... the stone fits !", wrong = ".... but the wrong one !";
    // The draws stand on both sides of each limit: 949 and 950 for the helm, 849 and 850 for the
    // amulet, 699 and 700 for an amulet stone, 429 and 430 for a precious stone. The other rows
    // have a high enough draw but lack a condition, such as the sixth stone for the helm or the
    // amulet for a stone.
    const FindCase cases[] = {
        {"helm at 950", KIND_TEMPLE, 4, 1, 6, 0, 950, -1, 1, 6, 1, true, {helm}},
        {"bauble at 949", KIND_TEMPLE, 4, 1, 6, 0, 949, -1, 1, 6, 0, false, {bauble}},
        {"helm needs six stones", KIND_TEMPLE, 4, 1, 5, 0, 999, -1, 1, 5, 0, false, {bauble}},
        {"helm found once", KIND_TEMPLE, 4, 1, 6, 1, 980, -1, 1, 6, 1, false, {bauble}},
        {"no stone in the temple", KIND_TEMPLE, 4, 1, 2, 0, 800, -1, 1, 2, 0, false, {bauble}},
        {"amulet at 850", KIND_LAIR, 4, 0, 0, 0, 850, -1, 1, 0, 0, true, {amulet}},
        {"lair at 849", KIND_LAIR, 4, 0, 0, 0, 849, -1, 0, 0, 0, false, {bauble}},
        {"amulet found once", KIND_LAIR, 4, 1, 0, 0, 999, -1, 1, 0, 0, false, {bauble}},
        {"no helm in the lair", KIND_LAIR, 4, 1, 6, 0, 990, -1, 1, 6, 0, false, {bauble}},
        {"stone that fits", KIND_TOWER, 5, 1, 2, 0, 700, 85, 1, 3, 0, true, {stone, fits}},
        {"stone that does not", KIND_TOWER, 5, 1, 2, 0, 999, 86, 1, 2, 0, false, {stone, wrong}},
        {"sixth stone on floor 5", KIND_TOWER, 6, 1, 5, 0, 750, 0, 1, 6, 0, true, {stone, fits}},
        {"no stone without the amulet", KIND_TOWER, 7, 0, 0, 0, 900, -1, 0, 0, 0, false, {bauble}},
        {"no stone above the floor's level", KIND_TOWER, 4, 1, 4, 0, 800, -1, 1, 4, 0, false, {bauble}},
        {"no seventh stone", KIND_TOWER, 7, 1, 6, 0, 900, -1, 1, 6, 0, false, {bauble}},
        {"tower at 699", KIND_TOWER, 7, 1, 0, 0, 699, -1, 1, 0, 0, false, {bauble}},
        {"bauble at 430", KIND_LAIR, 4, 1, 0, 0, 430, -1, 1, 0, 0, false, {bauble}},
        {"precious stone at 429", KIND_TOWER, 7, 1, 0, 0, 429, -1, 1, 0, 0, true, {precious}},
    };
    for (const FindCase &c : cases) {
        headless_start("");
        record = scene_test_record();
        SceneEntry *entry = scene_test_push(&record, c.kind, 1);
        entry->under_glyph = TILE_TREASURE;
        entry->under_colour = COLOUR_WHITE;
        record.area_level = c.level;
        record.amulet = c.amulet;
        record.amulet_stones = c.stones;
        record.helm = c.helm;
        record.treasure = 1000;
        uint32_t seed = seed_where([&] {
            if (rng_rand() % 1000 != c.m) return false;
            // The second draw is made only for cases that expect a stone, matching the order in
            // which the find uses the generator.
            return c.stone_roll < 0 || rng_rand() % 100 == c.stone_roll;
        });
        // The search has moved the generator on, so it is set back to the seed found.
        rng_srand(seed);
        building_treasure(&record);
        // Counted from the values before the find: the amulet found at level 4 with nothing else
        // owned is worth (0 + 4 + 0 + 0) * 100 = 400, not 500.
        int worth = (c.amulet + c.level + c.stones + c.helm) * 100;
        EXPECT_EQ(record.treasure, c.keeps_treasure ? 1000 + worth : 1000) << c.what;
        EXPECT_EQ(record.amulet, c.amulet_after) << c.what;
        EXPECT_EQ(record.amulet_stones, c.stones_after) << c.what;
        EXPECT_EQ(record.helm, c.helm_after) << c.what;
        EXPECT_EQ(headless_messages(), c.messages) << c.what;
        EXPECT_EQ(entry->under_glyph, GLYPH_BLANK) << c.what;
        EXPECT_EQ(entry->under_colour, COLOUR_WHITE) << c.what;
        uint64_t reached = rng_state(); // before state_after reseeds
        // One draw for the find and a second only for an amulet stone; a further draw would shift
        // all that follows from the same seed.
        EXPECT_EQ(reached, state_after(seed, c.stone_roll < 0 ? 1 : 2)) << c.what;
    }
}

TEST_F(BuildingTest, TreasureSumsSaturateOnExtremeRecords) {
    // The sums must be limited at the end and not on the way. In the fourth row INT32_MAX + 4 +
    // INT32_MIN + 1 is 4, worth 400; limiting after the first addition would give 0 instead.
    struct {
        int32_t treasure, amulet, level, stones, helm;
        int m;
        int32_t expected;
    } cases[] = {
        {INT32_MAX - 50, 1, 4, 0, 0, 0, INT32_MAX},
        {5, INT32_MAX, 7, INT32_MAX, INT32_MAX, 0, INT32_MAX},
        {INT32_MIN + 10, INT32_MIN, 4, INT32_MIN, 0, 0, INT32_MIN},
        {-700, INT32_MAX, 4, INT32_MIN, 1, 0, -700 + 400},
        {INT32_MAX, INT32_MAX, 7, INT32_MAX, INT32_MAX, 500, INT32_MAX}, // a bauble gives it back unchanged
    };
    for (const auto &c : cases) {
        headless_start("");
        record = scene_test_record();
        SceneEntry *entry = scene_test_push(&record, KIND_LAIR, 1);
        entry->under_glyph = TILE_TREASURE;
        record.treasure = c.treasure;
        record.amulet = c.amulet;
        record.area_level = c.level;
        record.amulet_stones = c.stones;
        record.helm = c.helm;
        rng_srand(seed_where([&] { return rng_rand() % 1000 == c.m; }));
        building_treasure(&record);
        EXPECT_EQ(record.treasure, c.expected) << c.treasure;
    }
}

// A seed whose draws give a precious stone, then no encounter, then the stamina square event.
uint32_t precious_then_quiet_square() {
    // Three draws in this order. Neither of the last two may be a multiple of 3, or the arrival
    // would take another course.
    return seed_where([] { return rng_rand() % 1000 < 430 && rng_rand() % 3 != 0 && rng_rand() % 3 != 0; });
}

TEST_F(BuildingTest, TowerTreasureIsFollowedByTheBlankSquareArrivalLairTreasureIsNot) {
    struct {
        int kind;
        int stamina_after;
        // The tower makes three draws: the find, then the encounter and the square's event. Lair
        // and temple stop after the find.
        int draws;
    } cases[] = {{KIND_TOWER, 60, 3}, {KIND_LAIR, 50, 1}, {KIND_TEMPLE, 50, 1}};
    for (const auto &c : cases) {
        headless_start("");
        record = scene_test_record();
        SceneEntry *entry = scene_test_push(&record, c.kind, 1);
        entry->under_glyph = TILE_TREASURE;
        record.area_level = 4;
        record.stamina = 50;
        uint32_t seed = precious_then_quiet_square();
        rng_srand(seed);
        class_message(MSG_ARRIVE, &record, nullptr);
        // Nothing is owned yet, so the precious stone is worth the level alone: 4 * 100.
        EXPECT_EQ(record.treasure, 400) << c.kind;
        EXPECT_EQ(record.stamina, c.stamina_after) << c.kind;
        uint64_t reached = rng_state(); // before state_after reseeds
        EXPECT_EQ(reached, state_after(seed, c.draws)) << c.kind;
    }
}

TEST_F(BuildingTest, OtherArrivalsGoToTheSharedSquareBehaviour) {
    for (int kind : {KIND_LAIR, KIND_TOWER}) {
        record = scene_test_record();
        SceneEntry *entry = scene_test_push(&record, kind, 1);
        entry->under_glyph = GLYPH_BLANK;
        record.area_level = 4;
        record.stamina = 50;
        uint32_t seed = seed_where([] { return rng_rand() % 3 != 0 && rng_rand() % 3 != 0; });
        rng_srand(seed);
        class_message(MSG_ARRIVE, &record, nullptr);
        // With no treasure underfoot the lair reaches the square's event as well and gains the
        // same 10 stamina as the tower, after two draws.
        EXPECT_EQ(record.stamina, 60) << kind;
        uint64_t reached = rng_state(); // before state_after reseeds
        EXPECT_EQ(reached, state_after(seed, 2)) << kind;
    }
}

TEST(BuildingDeathTest, NullRecordOrHabitatBufferIsABrokenContract) {
    // The number is matched as any digits, so the checks can move within their source without
    // breaking the test.
    const char *const broken = "Error at [0-9]+ of building\\.";
    for (int msg : {MSG_DRAW, MSG_START, MSG_HIDE, MSG_ARRIVE, MSG_HABITAT}) {
        EXPECT_EXIT(building_message(msg, nullptr, nullptr), ::testing::ExitedWithCode(1), broken) << msg;
        EXPECT_EXIT(tower_message(msg, nullptr, nullptr), ::testing::ExitedWithCode(1), broken) << msg;
    }
    EXPECT_EXIT(building_draw_floor(nullptr, 1), ::testing::ExitedWithCode(1), broken);
    EXPECT_EXIT(building_stairs(nullptr), ::testing::ExitedWithCode(1), broken);
    EXPECT_EXIT(building_treasure(nullptr), ::testing::ExitedWithCode(1), broken);
    // With a valid record, the null habitat buffer is the only broken condition left in the two
    // checks below.
    GameRecord record = scene_test_record();
    scene_test_push(&record, KIND_LAIR, 1);
    EXPECT_EXIT(building_message(MSG_HABITAT, &record, nullptr), ::testing::ExitedWithCode(1), broken);
    // The pushed entry is turned into a tower in place, so the same record serves the tower's
    // handler.
    record.scenes[1].kind = KIND_TOWER;
    EXPECT_EXIT(tower_message(MSG_HABITAT, &record, nullptr), ::testing::ExitedWithCode(1), broken);
}

} // namespace
