// Test support for whole-game scenarios: characters, crafted records in save slots, the map read back.
#include "tests/scenario_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/player.h"
#include "scenes/class.h"

enum { MAP_ROWS = 18, MAP_COLUMNS = 40, PLAY_SLOT = 9 };

std::string new_fred(const char *class_key) {
    return std::string("SPACE N F r e d ENTER ") + class_key + " ";
}

void put_slot(const GameDir &dir, int slot, const GameRecord &record) {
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

int glyph_at(const RunResult &run, int x, int y) {
    if (y < 0 || y >= static_cast<int>(run.screen.size())) return -1;
    if (x < 0 || x >= static_cast<int>(run.screen[y].size())) return -1;
    return run.screen[y][x].glyph;
}

bool find_glyph(const RunResult &run, int glyph, int *x, int *y) {
    for (int row = 0; row < MAP_ROWS; row++)
        for (int column = 0; column < MAP_COLUMNS; column++)
            if (glyph_at(run, column, row) == glyph) {
                *x = column;
                *y = row;
                return true;
            }
    return false;
}

int count_glyph(const RunResult &run, int glyph) {
    int count = 0;
    for (int row = 0; row < MAP_ROWS; row++)
        for (int column = 0; column < MAP_COLUMNS; column++)
            count += glyph_at(run, column, row) == glyph;
    return count;
}

bool find_open_square(const RunResult &run, int *x, int *y) {
    for (int row = 1; row < MAP_ROWS - 1; row++)
        for (int column = 1; column < MAP_COLUMNS - 1; column++) {
            bool open = true;
            for (int dy = -1; dy <= 1 && open; dy++)
                for (int dx = -1; dx <= 1 && open; dx++)
                    open = glyph_at(run, column + dx, row + dy) == ' ';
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

std::string message_row(const RunResult &run) {
    std::string text = run.row_text(24);
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

RunResult step_in(const GameDir &dir, const GameRecord &record, int x, int y, int glyph,
                  const std::string &more, uint32_t clock) {
    return play_from(dir, standing_at(record, x, y, glyph), "5 " + more, clock);
}

RunResult enter_first(const GameDir &dir, const RunResult &from, int glyph) {
    int x = 0, y = 0;
    EXPECT_TRUE(find_glyph(from, glyph, &x, &y));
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
    EXPECT_TRUE(find_glyph(map, TILE_TOWER, &x, &y));
    RunResult run = step_in(dir, overland, x, y, TILE_TOWER);
    for (int level = 2; level <= floor; level++) {
        stairs_square(level, &x, &y);
        run = step_in(dir, run.game(), x, y, TILE_STAIRS, "U");
    }
    return run;
}
