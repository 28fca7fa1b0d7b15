// Tests of the record check: each broken invariant is refused, every state a game can reach is accepted.
// (The load refuses what the check refuses: player_slots_test.cpp.)
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "game/player.h"
#include "game/player_test_support.h"
#include "scenes/class.h"
#include "tests/runner.h"

namespace {

using Change = std::function<void(GameRecord *)>;

// One row of a table test: the change is applied to a fresh deep_record(), and the text is printed
// when the check's answer is not the expected one.
struct Case {
    const char *what;
    Change change;
};

// NaN compares false with everything, so a test such as "below 1.0" alone would let it through;
// these cases depend on the check asking isfinite.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// A game three scenes deep: overland map, woods, temple.
GameRecord deep_record() {
    // Fields not set below keep the values of player_test_record(), the overland map at scenes[0]
    // among them.
    GameRecord record = player_test_record();
    record.scenes[1] = {20, 9, KIND_WOODS, 777, 32, 7};
    // Row 15 is the last one inside the temple: the bottom wall is row 16, which a case below
    // refuses.
    record.scenes[2] = {7, 15, KIND_TEMPLE, 4242, TILE_TREASURE, 7};
    record.scene_index = 2;
    return record;
}

// The stack cut to the overland map and one scene entered from it.
void one_above_the_map(GameRecord *r, const SceneEntry &entry) {
    // Entries from index 2 upwards stay as they were. The check stops at scene_index, so they have
    // no influence on the result.
    r->scenes[1] = entry;
    r->scene_index = 1;
}

// Every case breaks a game that is otherwise valid. When adding one, keep the rest of the record
// acceptable, or the refusal may come from another rule than the one named.
TEST(PlayerRecordIsValid, RefusesEachBrokenInvariant) {
    const Case cases[] = {
        {"scene index below 0", [](GameRecord *r) { r->scene_index = -1; }},
        {"scene index beyond the stack", [](GameRecord *r) { r->scene_index = 32; }},
        {"bottom is not the overland map", [](GameRecord *r) { r->scenes[0].kind = KIND_WOODS; }},
        {"live kind above 5", [](GameRecord *r) { r->scenes[2].kind = 6; }},
        {"live kind below 0", [](GameRecord *r) { r->scenes[1].kind = -1; }},
        {"overland map above the bottom", [](GameRecord *r) { r->scenes[1].kind = KIND_OVERLAND; }},
        {"column 40", [](GameRecord *r) { r->scenes[2].x = 40; }},
        {"column -1", [](GameRecord *r) { r->scenes[0].x = -1; }},
        {"row 18, below the map", [](GameRecord *r) { r->scenes[1].y = 18; }},
        {"row -1", [](GameRecord *r) { r->scenes[2].y = -1; }},
        // A building has no frame: a player on the grid's edge could step off it.
        {"column 0", [](GameRecord *r) { r->scenes[2].x = 0; }},
        {"column 39", [](GameRecord *r) { r->scenes[1].x = 39; }},
        {"row 0", [](GameRecord *r) { r->scenes[2].y = 0; }},
        {"row 17", [](GameRecord *r) { r->scenes[0].y = 17; }},
        {"row 28, off the grid", [](GameRecord *r) { r->scenes[0].y = 28; }},
        // Buildings and tower floors are walled in columns 2-22, rows 0-16, whatever the grid holds beside.
        {"on the temple's left wall", [](GameRecord *r) { r->scenes[2].x = 2; }},
        {"right of the temple's walls", [](GameRecord *r) { r->scenes[2].x = 23; }},
        {"in the lair's title",
         [](GameRecord *r) {
             // The scene below becomes a swamp so that the lair is properly entered; what remains
             // wrong is column 30, which lies outside the walls though within the map's frame.
             r->scenes[1].kind = KIND_SWAMP;
             r->scenes[2] = {30, 6, KIND_LAIR, 1, GLYPH_BLANK, 0};
         }},
        {"on the temple's bottom wall", [](GameRecord *r) { r->scenes[2].y = 16; }},
        {"a tower floor on its top wall",
         [](GameRecord *r) { one_above_the_map(r, {10, 0, KIND_TOWER, 9, GLYPH_BLANK, 0}); }},
        {"a tower floor far right on the map's rows",
         [](GameRecord *r) { one_above_the_map(r, {38, 16, KIND_TOWER, 9, GLYPH_BLANK, 0}); }},
        // Each kind is entered from one kind only, and the tower has six floors.
        {"kind 6 at the bottom", [](GameRecord *r) { r->scenes[0].kind = 6; }},
        {"the temple above a swamp", [](GameRecord *r) { r->scenes[1].kind = KIND_SWAMP; }},
        {"the lair above a woods", [](GameRecord *r) { r->scenes[2].kind = KIND_LAIR; }},
        {"the temple straight above the map",
         [](GameRecord *r) { one_above_the_map(r, r->scenes[2]); }},
        {"a woods above a woods", [](GameRecord *r) { r->scenes[2] = r->scenes[1]; }},
        {"a tower floor above a woods", [](GameRecord *r) { r->scenes[2].kind = KIND_TOWER; }},
        {"a woods above a tower floor",
         [](GameRecord *r) {
             // A tower floor may stand directly on the overland map, so entry 1 passes and the
             // refusal falls on the woods above it.
             r->scenes[1].kind = KIND_TOWER;
             r->scenes[1].x = 10;
             r->scenes[2] = {20, 9, KIND_WOODS, 777, 32, 7};
         }},
        {"anything above the temple",
         [](GameRecord *r) {
             // The copy puts a temple on a temple, while a temple may only follow woods.
             r->scenes[3] = r->scenes[2];
             r->scene_index = 3;
         }},
        {"a seventh tower floor",
         [](GameRecord *r) {
             // The check counts consecutive tower entries: i = 6 brings the count to the permitted
             // six, and i = 7 exceeds it. Position and colour are valid on each floor, so that
             // only the count can fail.
             for (int i = 1; i <= 7; i++)
                 r->scenes[i] = {10, 8, KIND_TOWER, i, GLYPH_BLANK, 0};
             r->scene_index = 7;
         }},
        {"the whole stack in lairs",
         [](GameRecord *r) {
             // The column formula stays within 3 to 21, the columns between the walls: i = 18
             // gives 21 and i = 19 starts again at 3. Positions therefore pass, and the refusal
             // comes at entry 1, a lair directly above the overland map.
             for (int i = 1; i < SCENE_STACK_SIZE; i++)
                 r->scenes[i] = {i % 19 + 3, 15, KIND_LAIR, i, GLYPH_BLANK, 7};
             // Index 31 is the highest one allowed, so the range test on scene_index does not
             // refuse the record first.
             r->scene_index = SCENE_STACK_SIZE - 1;
         }},
        {"colour 8 under the player", [](GameRecord *r) { r->scenes[2].under_colour = 8; }},
        {"colour -1 under the player", [](GameRecord *r) { r->scenes[0].under_colour = -1; }},
        {"name unterminated", [](GameRecord *r) { std::memset(r->name, 'A', sizeof r->name); }},
        {"class name unterminated",
         [](GameRecord *r) { std::memset(r->class_name, 'B', sizeof r->class_name); }},
        {"name line of 41 columns",
         [](GameRecord *r) {
             std::strcpy(r->name, "Abcdefghijklmnop");
             std::strcpy(r->class_name, "Abcdefghijklmnopqrs");
         }},
        {"monster name unterminated",
         [](GameRecord *r) { std::memset(r->monster.name, 'C', sizeof r->monster.name); }},
        {"psi factor 0", [](GameRecord *r) { r->psi_factor = 0; }},
        {"psi factor negative", [](GameRecord *r) { r->psi_factor = -1.0; }},
        {"psi factor NaN", [](GameRecord *r) { r->psi_factor = NaN; }},
        {"psi factor too large for the limits", [](GameRecord *r) { r->psi_factor = 9.0; }},
        {"combat factor 0", [](GameRecord *r) { r->combat_factor = 0; }},
        {"combat factor infinite", [](GameRecord *r) { r->combat_factor = INF; }},
        {"experience below 1", [](GameRecord *r) { r->experience = 0.5; }},
        {"experience 0", [](GameRecord *r) { r->experience = 0; }},
        {"experience NaN", [](GameRecord *r) { r->experience = NaN; }},
        {"experience of 10 digits", [](GameRecord *r) { r->experience = 1e9; }},
        {"experience 1e15", [](GameRecord *r) { r->experience = 1e15; }},
        {"reward NaN", [](GameRecord *r) { r->reward = NaN; }},
        {"prowess infinite", [](GameRecord *r) { r->prowess = -INF; }},
        {"treasure negative", [](GameRecord *r) { r->treasure = -1; }},
        {"treasure of 10 digits", [](GameRecord *r) { r->treasure = 1000000000; }},
        {"turns negative", [](GameRecord *r) { r->turns = -1; }},
        {"turns -5", [](GameRecord *r) { r->turns = -5; }},
        {"turns of 10 digits", [](GameRecord *r) { r->turns = 1000000000; }},
        {"combat str of 10 characters", [](GameRecord *r) { r->combat_str = -999999999; }},
        {"psi str of 10 digits", [](GameRecord *r) { r->psi_str = 1000000000; }},
        {"stamina of 11 characters", [](GameRecord *r) { r->stamina = INT32_MIN; }},
        {"stamina of 11 characters, not the smallest", [](GameRecord *r) { r->stamina = -2000000000; }},
        {"monster strengths of 10 characters",
         [](GameRecord *r) {
             r->monster.strength = 12345;
             r->monster.psi = 6789;
         }},
        {"amulet 2", [](GameRecord *r) { r->amulet = 2; }},
        {"helm -1", [](GameRecord *r) { r->helm = -1; }},
        {"seven stones", [](GameRecord *r) { r->amulet_stones = 7; }},
        {"stones negative", [](GameRecord *r) { r->amulet_stones = -1; }},
        {"saved in a fight", [](GameRecord *r) { r->in_combat = 1; }},
        {"saved after the end", [](GameRecord *r) { r->game_over = 1; }},
    };
    // The unchanged record must pass first. If it were refused itself, every case below would be
    // refused too and the loop would prove nothing. ASSERT ends the test here for that reason.
    const GameRecord base = deep_record();
    ASSERT_TRUE(player_record_is_valid(&base));
    for (const Case &c : cases) {
        // Built anew for each case, so that one change never carries over into the next.
        GameRecord record = deep_record();
        c.change(&record);
        // EXPECT lets the loop go on after a failure, so one run reports every case that was
        // wrongly accepted.
        EXPECT_FALSE(player_record_is_valid(&record)) << c.what;
    }
    EXPECT_FALSE(player_record_is_valid(nullptr));
}

// The counterpart of the refusals: these cases sit on the permitted side of the limits, so a check
// made too strict fails here.
TEST(PlayerRecordIsValid, AcceptsWhatAGameReaches) {
    const Case cases[] = {
        {"three scenes deep", [](GameRecord *) {}},
        {"stale entries above the current one",
         [](GameRecord *r) {
             // With index 0 only the map entry is live. Entry 3 is filled with 0xff, which makes
             // each of its fields -1; the record passes only because the loop ends at scene_index.
             r->scene_index = 0;
             std::memset(&r->scenes[3], 0xff, sizeof r->scenes[3]);
         }},
        {"the sixth tower floor",
         [](GameRecord *r) {
             // Floors stand at (11, 3) to (16, 8), all inside the walls, and the count of tower
             // entries ends at exactly six.
             for (int i = 1; i <= 6; i++)
                 r->scenes[i] = {10 + i, 2 + i, KIND_TOWER, 100 * i, TILE_STAIRS, 4};
             r->scene_index = 6;
         }},
        {"the corners a player can stand on in a swamp and the lair",
         [](GameRecord *r) {
             r->scenes[0].x = 38;
             r->scenes[0].y = 1;
             // Column 38 and row 16 are the last ones inside the frame. Outdoor scenes allow them,
             // while the same square is refused for a tower floor in the other test.
             r->scenes[1] = {38, 16, KIND_SWAMP, 0, TILE_MARSH, 5};
             // Column 3 and row 1 touch the left and top walls from inside. The negative seed and
             // the wall glyph pass because the check looks at neither field.
             r->scenes[2] = {3, 1, KIND_LAIR, -5, TILE_WALL, 0};
         }},
        {"the other corners, in woods and the temple",
         [](GameRecord *r) {
             // Column 1, row 1 is the first square inside the frame; (21, 15) below is the last
             // one inside the temple's walls.
             r->scenes[1].x = 1;
             r->scenes[1].y = 1;
             r->scenes[2].x = 21;
             r->scenes[2].y = 15;
         }},
        {"the tower's ground floor in a corner",
         [](GameRecord *r) {
             one_above_the_map(r, {21, 1, KIND_TOWER, 9, TILE_STAIRS, 4});
         }},
        {"a swamp without its lair",
         [](GameRecord *r) {
             // Index 1 leaves the temple entry above the swamp stale. Were it live, the pair would
             // be refused, since a temple is entered from woods.
             r->scenes[1].kind = KIND_SWAMP;
             r->scene_index = 1;
         }},
        {"every goal",
         [](GameRecord *r) {
             // The upper limit of each goal: 1 for the amulet and the helm, 6 for the stones.
             r->amulet = 1;
             r->amulet_stones = 6;
             r->helm = 1;
         }},
        {"revived: goals and treasure gone",
         [](GameRecord *r) {
             r->scene_index = 0;
             r->treasure = 0;
             r->combat_str = 30;
             r->psi_str = 30;
             r->stamina = 150;
         }},
        {"after a fight",
         [](GameRecord *r) {
             // The monster's fields may stay filled after the fight, as long as in_combat is 0.
             // Reward and prowess need only be finite, and habitat and monster_staggered are not
             // checked.
             std::strcpy(r->monster.name, "Ghoul");
             r->monster.strength = 0;
             r->monster.psi = 152;
             r->monster.habitat = 'C';
             r->reward = 37.5;
             r->prowess = 1.61;
             r->monster_staggered = 1;
         }},
        {"widest numbers",
         [](GameRecord *r) {
             // Nine characters are the widest value accepted; 1000000000, with ten, is refused in
             // the other test.
             r->treasure = 999999999;
             r->turns = 999999999;
             // The length is measured on the printed text, after rounding: .4 rounds down, so the
             // number keeps its nine digits.
             r->experience = 999999999.4;
             // The minus sign takes a place, which leaves eight digits for a negative number.
             r->combat_str = -99999999;
             r->psi_str = 999999999;
             r->stamina = -99999999;
             // Both strengths share one value's room: 9999 and -999 take eight characters, and
             // what the format adds must still fit.
             r->monster.strength = 9999;
             r->monster.psi = -999;
         }},
        {"name line of exactly 40 columns",
         [](GameRecord *r) {
             std::strcpy(r->name, "Abcdefghijklmnop");
             std::strcpy(r->class_name, "Abcdefghijklmnopqr");
         }},
        {"every class factor",
         [](GameRecord *r) {
             // A factor must be above 0 and at most 8.0, so small fractions pass.
             r->psi_factor = 0.5;
             r->combat_factor = 0.2;
         }},
    };
    for (const Case &c : cases) {
        GameRecord record = deep_record();
        c.change(&record);
        EXPECT_TRUE(player_record_is_valid(&record)) << c.what;
    }
}

// The fuzzing seeds are records that soak games wrote as they stood in every scene kind and on each tower
// floor reached (tests/fuzz/seeds/NAME.keys replays the game of tests/fuzz/corpus/NAME.dat).
TEST(PlayerRecordIsValid, AcceptsTheRecordsOfTheFuzzingSeeds) {
    // Built from the source directory, so the test does not depend on the directory it is run
    // from.
    const std::string fuzz = std::string(DURNAK_SOURCE_DIR) + "/tests/fuzz/";
    DIR *seeds = opendir((fuzz + "seeds").c_str());
    // ASSERT, because readdir must not be given a null directory.
    ASSERT_NE(seeds, nullptr);
    int checked = 0;
    while (const dirent *entry = readdir(seeds)) {
        std::string name = entry->d_name;
        // ".keys" has five characters, so six is the shortest name with a stem. The size test
        // comes first because size() - 5 would wrap on a shorter name; "." and ".." are skipped
        // here too.
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".keys") != 0) continue;
        name.resize(name.size() - 5);
        const std::vector<uint8_t> bytes = read_file(fuzz + "corpus/" + name + ".dat");
        // The copy below reads a whole record from the buffer, so a file of another size must end
        // the test before it.
        ASSERT_EQ(bytes.size(), static_cast<size_t>(RECORD_SIZE)) << name;
        GameRecord record;
        // The struct is laid out byte for byte as the file, so a plain copy loads it.
        std::memcpy(&record, bytes.data(), sizeof record);
        EXPECT_TRUE(player_record_is_valid(&record)) << name;
        checked++;
    }
    closedir(seeds);
    // An empty or thinned-out directory would otherwise pass without checking anything. Five scene
    // kinds outside the tower and three tower floors make 8.
    EXPECT_GE(checked, 8)
        << "a seed for the map, woods, a swamp, the lair, the temple and three tower floors";
}

} // namespace
