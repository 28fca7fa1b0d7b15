// Test support for whole-game scenarios: characters, crafted records in save slots, the map read back.
#include "tests/scenario_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/player.h"
#include "io/io.h"
#include "scenes/class.h"

// These helpers chain whole-game runs through saved records: a record is written to a slot file, a
// run loads it and plays a key script, and the record read from that run can be altered for the
// next one. The entering and climbing helpers all come down to step_in, which places the player
// with standing_at and runs through play_from. The state shared between steps is the slot file in
// the GameDir. Each play_from overwrites slot 9, so a test that needs its own file to last must
// use another slot.
enum { PLAY_SLOT = 9 };

std::string new_fred(const char *class_key) {
    return std::string("SPACE N F r e d ENTER ") + class_key + " ";
}

void put_slot(const GameDir &dir, int slot, const GameRecord &record) {
    // This check is not fatal: a refused record marks the test failed, but the file is still
    // written.
    EXPECT_TRUE(player_record_is_valid(&record)) << "a crafted record the game would refuse to load";
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&record);
    write_file(dir.file("DURNAK" + std::to_string(slot) + ".DAT"),
               std::vector<uint8_t>(bytes, bytes + RECORD_SIZE));
}

std::string load_slot(int slot) {
    return "SPACE Y " + std::to_string(slot) + " ";
}

RunResult play_from(const GameDir &dir, const GameRecord &record, const std::string &keys, uint32_t clock) {
    put_slot(dir, PLAY_SLOT, record);
    return dir.run(load_slot(PLAY_SLOT) + keys, clock);
}

bool find_open_square(const RunResult &run, int *x, int *y) {
    for (int row = 1; row < SCREEN_MAP_BOTTOM; row++)
        for (int column = 1; column < SCREEN_COLS - 1; column++) {
            bool open = true;
            // Both loops must test open, or a later blank neighbour would overwrite the result of
            // an occupied one.
            for (int dy = -1; dy <= 1 && open; dy++)
                for (int dx = -1; dx <= 1 && open; dx++)
                    open = run.screen.glyph(column + dx, row + dy) == ' ';
            if (open) {
                *x = column;
                *y = row;
                return true;
            }
        }
    return false;
}

GameRecord standing_at(GameRecord record, int x, int y, int under_glyph, int under_colour) {
    SceneEntry *entry = record_scene(&record);
    entry->x = x;
    entry->y = y;
    entry->under_glyph = under_glyph;
    entry->under_colour = under_colour;
    return record;
}

RunResult step_in(const GameDir &dir, const GameRecord &record, int x, int y, int glyph,
                  const std::string &more, uint32_t clock) {
    // The 5 is a turn in place on the planted glyph; it comes first so that the keys in more
    // answer whatever that turn brings up.
    return play_from(dir, standing_at(record, x, y, glyph), "5 " + more, clock);
}

RunResult enter_first(const GameDir &dir, const RunResult &from, int glyph) {
    int x = 0, y = 0;
    // EXPECT is needed because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(from.screen.find(glyph, &x, &y));
    return step_in(dir, from.game(), x, y, glyph);
}

std::string repeated(const std::string &token, int n) {
    std::string keys;
    for (int i = 0; i < n; i++)
        keys += token + " ";
    return keys;
}

void stairs_square(int area_level, int *x, int *y) {
    bool even = area_level % 2 == 0;
    *x = even ? 21 : 3;
    *y = even ? 1 : 15;
}

RunResult tower_floor(const GameDir &dir, const GameRecord &overland, int floor) {
    RunResult map = play_from(dir, overland, "");
    int x = 0, y = 0;
    EXPECT_TRUE(map.screen.find(TILE_TOWER, &x, &y));
    RunResult run = step_in(dir, overland, x, y, TILE_TOWER);
    // Here level is the area level of the floor being left, one more than its number. Floor 3
    // takes two climbs: from level 2 at (21, 1), then from level 3 at (3, 15). For floor 1 the
    // loop does not run.
    for (int level = 2; level <= floor; level++) {
        stairs_square(level, &x, &y);
        run = step_in(dir, run.game(), x, y, TILE_STAIRS, "U");
    }
    return run;
}
