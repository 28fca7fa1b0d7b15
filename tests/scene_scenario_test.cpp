// Whole games in the scenes: woods, swamps, the lair, the temple and the tower entered and left, the exit
// rule, stairways, start squares on trees and walls, and records standing inside every kind loaded again.
#include <gtest/gtest.h>

#include <cstring>

#include "game/player.h"
#include "game/player_panel.h"
#include "platform/exit_status.h"
#include "scenes/class.h"
#include "tests/in_process.h"
#include "tests/scenario_support.h"

namespace {

// The world of creation clock 11: its woods start on a tree and its tower's ground floor on a wall.
const uint32_t WORLD = 11;

// A run that ends on this message is waiting for a turn in a scene, so the tests assert it to rule
// out a fight or a question left open.
const std::string TURN_PROMPT = "Which direction.... ?";
const std::string STAIRS_PROMPT = "A stairway.... up or down ?";

// The record comes from the same run as the map, so a square found on the screen can be used as a
// position for the record.
struct World {
    RunResult map;
    GameRecord overland;
};

// The clock is fixed, so each call gives the same world even in a fresh directory; the tests rely
// on this for where the woods and the tower start the player.
World new_world(const GameDir &dir) {
    World world{dir.run(new_fred("1"), WORLD), {}};
    world.overland = world.map.game();
    return world;
}

// Checks the top and bottom rows over their full width, corners included, then the side columns
// between them. One differing cell is enough for false.
bool framed_by(const RunResult &run, int glyph) {
    for (int x = 0; x < SCREEN_COLS; x++)
        if (run.screen.glyph(x, 0) != glyph || run.screen.glyph(x, SCREEN_MAP_BOTTOM) != glyph) return false;
    for (int y = 1; y < SCREEN_MAP_BOTTOM; y++)
        if (run.screen.glyph(0, y) != glyph || run.screen.glyph(SCREEN_COLS - 1, y) != glyph) return false;
    return true;
}

// Bits for leave_out, tested one by one with &, so both exceptions can be asked for together.
enum { WHOLE = 0, BUT_TREASURE = 1, BUT_PLAYER = 2 };
// The map and the panel's values, without the monster line.
enum { LAST_PANEL_ROW = PANEL_MONSTER_ROW - 1 };

// Two screens cell for cell down to the given row. Treasure squares can be left out (treasure is placed
// anew on every drawing of a building), and so can the squares where the player stands.
void expect_same_scene(const RunResult &a, const RunResult &b, int leave_out, int last_row) {
    for (int y = 0; y <= last_row; y++)
        for (int x = 0; x < 40; x++) {
            int ga = a.screen.glyph(x, y), gb = b.screen.glyph(x, y);
            // Treasure in either screen skips the cell, since the other screen may show something
            // else on that square.
            if ((leave_out & BUT_TREASURE) && (ga == TILE_TREASURE || gb == TILE_TREASURE)) continue;
            // The player's glyph hides what lies beneath, so the square where the player stands in
            // either screen cannot be compared.
            if ((leave_out & BUT_PLAYER) && (ga == TILE_PLAYER || gb == TILE_PLAYER)) continue;
            // A failed ASSERT leaves only this helper: the first difference is reported instead of
            // hundreds, and the calling test carries on.
            ASSERT_EQ(ga, gb) << "cell " << x << "," << y;
            ASSERT_EQ(a.screen.colour(x, y), b.screen.colour(x, y)) << "cell " << x << "," << y;
        }
}

} // namespace

// Each case goes in through step_in, checks the record and the screen, then loads that same record
// again to walk out, so the second half depends on the first having ended inside.
TEST(SceneTrip, EachEntranceOfTheOverlandMapLeadsInAndTheEighthStepOut) {
    struct Case {
        int entrance;
        int kind;
        int start_x, start_y;
    };
    const Case cases[] = {
        {TILE_WOODS, KIND_WOODS, 20, 16}, {TILE_SWAMP, KIND_SWAMP, 20, 16}, {TILE_TOWER, KIND_TOWER, 7, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        GameDir dir;
        World world = new_world(dir);
        int x = 0, y = 0;
        ASSERT_TRUE(world.map.screen.find(c.entrance, &x, &y));
        RunResult inside = step_in(dir, world.overland, x, y, c.entrance);
        ASSERT_EQ(inside.screen.message(), TURN_PROMPT);
        GameRecord in = inside.game();
        ASSERT_EQ(in.scene_index, 1);
        EXPECT_EQ(in.scenes[1].kind, c.kind);
        EXPECT_EQ(in.scenes[1].x, c.start_x);
        EXPECT_EQ(in.scenes[1].y, c.start_y);
        EXPECT_EQ(inside.screen.glyph(c.start_x, c.start_y), TILE_PLAYER);
        // Entry 0 must hold the entrance while the player is inside, because that is the square
        // the way out returns to.
        EXPECT_EQ(in.scenes[0].x, x) << "the overland entry keeps the entrance";
        EXPECT_EQ(in.scenes[0].y, y);
        // With T turns on arrival the exit turn is T + 6. The seventh step begins at T + 6 and is
        // still barred; the eighth begins at T + 7 and leaves.
        EXPECT_EQ(in.exit_turn, in.turns + 6);
        EXPECT_EQ(in.area_level, 2);
        if (c.kind == KIND_TOWER) {
            EXPECT_EQ(inside.screen.glyph(7, 16), TILE_EXIT);
            EXPECT_EQ(inside.screen.glyph(21, 1), TILE_STAIRS);
            EXPECT_EQ(inside.screen.text(27, 8, 7), "Floor 1");
        } else {
            EXPECT_TRUE(framed_by(inside, TILE_BOUNDARY));
            EXPECT_EQ(inside.screen.count(TILE_DOOR), 1);
            EXPECT_GT(inside.screen.count(TILE_WATER), 0);
            EXPECT_GT(inside.screen.count(c.kind == KIND_WOODS ? TILE_TREE : TILE_MARSH), 0);
            EXPECT_EQ(inside.screen.count(c.kind == KIND_WOODS ? TILE_MARSH : TILE_TREE), 0);
        }

        // Key 2 steps down. In the tower that is from (7, 15) onto the exit at (7, 16); in the
        // woods and swamp it is against the boundary. Barred steps do not move the player, so the
        // same key serves eight times.
        RunResult out = play_from(dir, in, repeated("2", 8));
        ASSERT_EQ(out.screen.message(), TURN_PROMPT);
        GameRecord back = out.game();
        EXPECT_EQ(back.scene_index, 0);
        EXPECT_EQ(back.area_level, 1);
        EXPECT_TRUE(framed_by(out, TILE_EDGE));
        EXPECT_EQ(out.screen.glyph(x, y), TILE_PLAYER);
        // Passing a turn on an entrance goes in, so arriving on it must not count as a turn there,
        // or the player would be sent straight back.
        EXPECT_EQ(back.scenes[0].under_glyph, c.entrance) << "standing on the entrance, not gone in again";
        EXPECT_EQ(back.turns, in.turns + 8);
        // Each barred step costs 10 stamina, 7 * 10 = 70, and the eighth, which leaves, costs
        // none.
        EXPECT_EQ(back.stamina, in.stamina - 70) << "seven barred attempts";
        EXPECT_TRUE(player_record_is_valid(&back));
    }
}

TEST(SceneTrip, IslandDoorsLeadIntoTheLairAndTheTempleAndBack) {
    struct Case {
        int entrance;
        int building;
        const char *title, *name;
        int title_x, name_x;
    };
    // The columns are where each text begins, centred over one another: 13 characters from column
    // 24 and 9 from column 26 both have their middle at column 30.
    const Case cases[] = {{TILE_SWAMP, KIND_LAIR, "Vounim's", "Lair", 26, 28},
                          {TILE_WOODS, KIND_TEMPLE, "The Temple Of", "Y'Naigoth", 24, 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        World world = new_world(dir);
        RunResult field = enter_first(dir, world.map, c.entrance);
        int door_x = 0, door_y = 0;
        ASSERT_TRUE(field.screen.find(TILE_DOOR, &door_x, &door_y));
        RunResult inside = step_in(dir, field.game(), door_x, door_y, TILE_DOOR);
        GameRecord in = inside.game();
        // The overland map is entry 0, the field entry 1 and the building entry 2, so leaving goes
        // back one entry and not to the overland map.
        ASSERT_EQ(in.scene_index, 2);
        EXPECT_EQ(in.scenes[2].kind, c.building);
        // The field's entry now holds the door instead of the field's start square, so the player
        // comes out on the door.
        EXPECT_EQ(in.scenes[1].x, door_x);
        EXPECT_EQ(in.scenes[1].y, door_y);
        EXPECT_EQ(in.area_level, 4);
        EXPECT_EQ(inside.screen.text(c.title_x, 6, std::strlen(c.title)), c.title);
        EXPECT_EQ(inside.screen.text(c.name_x, 7, std::strlen(c.name)), c.name);
        EXPECT_EQ(inside.screen.glyph(7, 16), TILE_EXIT);
        EXPECT_EQ(inside.screen.colour(7, 16), 6);
        EXPECT_EQ(inside.screen.glyph(7, 15), TILE_PLAYER);

        // The building has its own eight-step wait. Leaving sooner would spend the remaining steps
        // walking in the field, away from the door checked below.
        RunResult back = play_from(dir, in, repeated("2", 8));
        GameRecord out = back.game();
        ASSERT_EQ(out.scene_index, 1);
        EXPECT_EQ(out.area_level, 2);
        EXPECT_EQ(back.screen.glyph(door_x, door_y), TILE_PLAYER) << "back on the door";
        EXPECT_EQ(out.scenes[1].under_glyph, TILE_DOOR);
        // Up onto the island: the door shows again where the player stood.
        RunResult off = play_from(dir, out, "8");
        EXPECT_EQ(off.screen.glyph(door_x, door_y), TILE_DOOR);
        EXPECT_EQ(off.screen.colour(door_x, door_y), 1);
        EXPECT_EQ(off.screen.glyph(door_x, door_y - 1), TILE_PLAYER);
    }
}

// Woods are left across their boundary and the tower through its exit square; one case of each
// shows that both follow the same count.
TEST(ExitRule, SevenAttemptsAreBarredAndTheEighthLeaves) {
    for (int entrance : {TILE_WOODS, TILE_TOWER}) {
        SCOPED_TRACE(entrance);
        GameDir dir;
        World world = new_world(dir);
        GameRecord in = enter_first(dir, world.map, entrance).game();
        // Both runs load this one record, so the second repeats the seven barred steps and adds
        // the one that leaves.
        put_slot(dir, 1, in);
        // Played in process because the messages have to be counted over the whole run; a final
        // screen could show only the last of them.
        InProcessRun seven = play_in_process(dir, load_slot(1) + repeated("2", 7), 1);
        ASSERT_EQ(seven.status, EXIT_STATUS_INPUT_ENDED);
        EXPECT_EQ(seven.count("The way is barred"), 7);
        EXPECT_EQ(seven.record.scene_index, 1) << "still inside";
        EXPECT_EQ(seven.record.scenes[1].x, in.scenes[1].x);
        EXPECT_EQ(seven.record.scenes[1].y, in.scenes[1].y);
        // A barred step still uses up a turn, which is what brings the exit turn nearer; without
        // that the player could never get out.
        EXPECT_EQ(seven.record.turns, in.turns + 7);
        EXPECT_EQ(seven.record.stamina, in.stamina - 70);

        InProcessRun eight = play_in_process(dir, load_slot(1) + repeated("2", 8), 1);
        EXPECT_EQ(eight.count("The way is barred"), 7);
        EXPECT_EQ(eight.record.scene_index, 0) << "the eighth attempt leaves";
        EXPECT_EQ(eight.record.turns, in.turns + 8);
        EXPECT_EQ(eight.record.exit_turn, in.exit_turn) << "leaving leaves the exit turn alone";
    }
}

TEST(StartSquare, OnATreeOrAWallTheTurnInPlaceIsBarredAndTheWayBackToo) {
    struct Case {
        int entrance;
        int under;
    };
    for (const Case &c : {Case{TILE_WOODS, TILE_TREE}, Case{TILE_TOWER, TILE_WALL}}) {
        SCOPED_TRACE(c.under);
        GameDir dir;
        World world = new_world(dir);
        RunResult inside = enter_first(dir, world.map, c.entrance);
        GameRecord in = inside.game();
        const SceneEntry &start = in.scenes[1];
        // The rest of the test means nothing if the start square is open ground, so a change in
        // how worlds are made stops it here.
        ASSERT_EQ(start.under_glyph, c.under) << "this world starts the player on it";

        // Passing a turn on a barred square counts as walking into it: one turn and 10 stamina,
        // with no move.
        GameRecord waited = play_from(dir, in, "5").game();
        EXPECT_EQ(waited.stamina, in.stamina - 10);
        EXPECT_EQ(waited.turns, in.turns + 1);
        EXPECT_EQ(waited.scenes[1].x, start.x);

        // Off to a blank neighbour above, and back: the start square shows what it is and bars the way.
        const char *off = nullptr, *back = nullptr;
        int to_x = 0, to_y = start.y - 1;
        // Tries up-left, up and up-right in that order and keeps the first blank square.
        for (int dx : {-1, 0, 1})
            if (!off && inside.screen.glyph(start.x + dx, to_y) == ' ') {
                // The digits lie as on a number pad, so a step and its way back add up to 10: 7
                // and 3, 8 and 2, 9 and 1.
                off = dx < 0 ? "7" : dx == 0 ? "8" : "9";
                back = dx < 0 ? "3" : dx == 0 ? "2" : "1";
                to_x = start.x + dx;
            }
        ASSERT_NE(off, nullptr) << "a blank square above the start";
        RunResult stepped = play_from(dir, in, off);
        ASSERT_EQ(stepped.screen.message(), TURN_PROMPT) << "a fight would spoil the walk";
        EXPECT_EQ(stepped.screen.glyph(start.x, start.y), c.under);
        // Starts again from the record inside, not from the end of the run before, so both steps
        // are played and two turns are counted.
        GameRecord returned = play_from(dir, in, std::string(off) + " " + back).game();
        // The step back is barred, so the player is still on the neighbouring square although the
        // turn was spent.
        EXPECT_EQ(returned.scenes[1].x, to_x);
        EXPECT_EQ(returned.scenes[1].y, to_y);
        EXPECT_EQ(returned.turns, in.turns + 2);
    }
}

TEST(Stairways, UpAndDownArriveOnTheSquaresOfTheStairsAndTheEndsAreBlocked) {
    GameDir dir;
    World world = new_world(dir);
    RunResult ground = tower_floor(dir, world.overland, 1);
    RunResult second = tower_floor(dir, world.overland, 2);
    GameRecord up = second.game();
    // Each floor climbed adds an entry, with the ground floor as entry 1, and the area level is
    // the floor plus one: floor 2 gives 3, floor 6 gives 7.
    ASSERT_EQ(up.scene_index, 2);
    EXPECT_EQ(up.area_level, 3);
    EXPECT_EQ(up.scenes[2].kind, KIND_TOWER);
    EXPECT_EQ(up.scenes[2].x, 21) << "arrived where the stairway below stands";
    EXPECT_EQ(up.scenes[2].y, 1);
    EXPECT_EQ(second.screen.text(27, 8, 7), "Floor 2");
    EXPECT_EQ(second.screen.glyph(3, 15), TILE_STAIRS);
    EXPECT_NE(second.screen.glyph(7, 16), TILE_EXIT) << "only the ground floor has an exit";

    // The turn passed on the stairway brings up its question, and D answers it.
    RunResult down = step_in(dir, up, 3, 15, TILE_STAIRS, "D");
    GameRecord below = down.game();
    EXPECT_EQ(below.scene_index, 1);
    EXPECT_EQ(below.area_level, 2);
    EXPECT_EQ(below.scenes[1].x, 3);
    EXPECT_EQ(below.scenes[1].y, 15);
    EXPECT_EQ(down.screen.glyph(3, 15), TILE_PLAYER);
    EXPECT_EQ(below.exit_turn, up.exit_turn) << "going down leaves the exit turn alone";
    // The player stands on different squares in the two runs, so those are left out. The
    // comparison stops at the map because the panel's values have moved on.
    expect_same_scene(down, ground, BUT_PLAYER, SCREEN_MAP_BOTTOM);

    struct Blocked {
        RunResult floor;
        const char *key;
    };
    RunResult top = tower_floor(dir, world.overland, 6);
    ASSERT_EQ(top.game().area_level, 7);
    for (const Blocked &b : {Blocked{ground, "D"}, Blocked{top, "U"}}) {
        SCOPED_TRACE(b.key);
        GameRecord floor = b.floor.game();
        int x = 0, y = 0;
        stairs_square(floor.area_level, &x, &y);
        // The record is only placed on the stairway here; the question comes from the first 5 in
        // the keys below.
        put_slot(dir, 1, standing_at(floor, x, y, TILE_STAIRS));
        InProcessRun run = play_in_process(dir, load_slot(1) + "5 " + b.key + " 5", 1);
        EXPECT_EQ(run.count("These stairs are blocked"), 1);
        // Only the start of the row is compared, so whatever follows the prompt there does not
        // matter.
        EXPECT_EQ(run.screen.row(SCREEN_MESSAGE_ROW).substr(0, STAIRS_PROMPT.size()), STAIRS_PROMPT)
            << "asked again in place";
        EXPECT_EQ(run.record.scene_index, floor.scene_index);
        EXPECT_EQ(run.record.scenes[floor.scene_index].x, x);
        EXPECT_EQ(run.record.scenes[floor.scene_index].y, y);
    }
}

TEST(LoadingInside, RecordsStandingInsideEveryKindShowTheSameScene) {
    GameDir dir;
    World world = new_world(dir);
    RunResult swamp = enter_first(dir, world.map, TILE_SWAMP);
    RunResult woods = enter_first(dir, world.map, TILE_WOODS);
    struct Case {
        const char *what;
        RunResult saved;
        bool building;
    };
    // The woods and swamp runs are reused to go through their island doors, so each building is
    // reached from the very field that is tested.
    const Case cases[] = {
        {"woods", woods, false},
        {"swamp", swamp, false},
        {"lair", enter_first(dir, swamp, TILE_DOOR), true},
        {"temple", enter_first(dir, woods, TILE_DOOR), true},
        {"top floor of the tower", tower_floor(dir, world.overland, 6), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameRecord saved = c.saved.game();
        ASSERT_GE(saved.scene_index, 1);
        put_slot(dir, 4, saved);
        // No key follows the load, so no turn passes and any difference comes from saving, loading
        // or drawing.
        RunResult loaded = dir.run(load_slot(4), 1);
        ASSERT_EQ(loaded.status, EXIT_STATUS_INPUT_ENDED);
        ASSERT_EQ(loaded.screen.message(), TURN_PROMPT);
        // Only buildings have their treasure left out; the fields must match in every cell. The
        // monster line is not compared in either case.
        expect_same_scene(loaded, c.saved, c.building ? BUT_TREASURE : WHOLE, LAST_PANEL_ROW);
        GameRecord again = loaded.game();
        // Compares the raw bytes of the whole record, so a field the screen does not show cannot
        // change unnoticed.
        EXPECT_EQ(std::memcmp(&again, &saved, sizeof saved), 0) << "the record comes back byte for byte";
    }
}
