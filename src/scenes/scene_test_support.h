// Test support for the scene classes: a playable record, a copy of the map area, seeds picked by their draws.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/record.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

// A record with a character that the status panel can show, standing on the overland map.
inline GameRecord scene_test_record() {
    GameRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.name, "Tester");
    std::strcpy(record.class_name, "Warrior");
    record.psi_factor = 1.0;
    record.prowess = 1.0;
    record.combat_factor = 1.0;
    record.combat_str = 30;
    record.psi_str = 30;
    record.stamina = 100;
    record.scenes[0].kind = KIND_OVERLAND;
    record.scenes[0].x = 1;
    record.scenes[0].y = 8;
    record.area_level = 1;
    return record;
}

// Pushes an entry of the given kind and seed and makes it current.
inline SceneEntry *scene_test_push(GameRecord *record, int kind, int32_t seed) {
    record->scene_index++;
    SceneEntry *entry = record_scene(record);
    std::memset(entry, 0, sizeof *entry);
    entry->kind = kind;
    entry->seed = seed;
    return entry;
}

struct Cell {
    int glyph;
    int colour;
    bool operator==(const Cell &other) const { return glyph == other.glyph && colour == other.colour; }
    bool operator<(const Cell &other) const {
        return glyph != other.glyph ? glyph < other.glyph : colour < other.colour;
    }
};

inline Cell cell_at(int x, int y) {
    Cell cell;
    io_get(x, y, &cell.colour, &cell.glyph);
    return cell;
}

// The map area, column by column.
inline std::vector<Cell> map_area() {
    std::vector<Cell> cells;
    for (int x = 0; x < SCREEN_COLS; x++)
        for (int y = 0; y < SCREEN_MAP_ROWS; y++)
            cells.push_back(cell_at(x, y));
    return cells;
}

// The text standing in a row from a column on, as the low bytes of the cells.
inline std::string text_at(int x, int y, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; i++)
        text += static_cast<char>(cell_at(x + static_cast<int>(i), y).glyph & 255);
    return text;
}

// A test of one draw of the generator.
using DrawTest = std::function<bool(int)>;

// A draw whose remainder by n is exactly value.
inline DrawTest draw_mod(int n, int value) {
    return [n, value](int r) { return r % n == value; };
}
inline DrawTest draw_any() {
    return [](int) { return true; };
}

// The first seed from 0 up after which the generator's next draws satisfy the test.
inline uint32_t seed_where(const std::function<bool()> &draws_fit) {
    for (uint32_t seed = 0;; seed++) {
        rng_srand(seed);
        if (draws_fit()) return seed;
    }
}

// The first seed from 0 up from which the next draws pass the tests one by one.
inline uint32_t seed_where(const std::vector<DrawTest> &tests) {
    return seed_where([&tests] {
        for (const DrawTest &test : tests)
            if (!test(rng_rand())) return false;
        return true;
    });
}

// The generator state after a reseed and a number of draws; leaves the generator there.
inline uint64_t state_after(uint32_t seed, int draws) {
    rng_srand(seed);
    for (int i = 0; i < draws; i++)
        rng_rand();
    return rng_state();
}
