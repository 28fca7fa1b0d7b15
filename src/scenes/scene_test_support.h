// Test support for the scene classes: a playable record, scene entries, seeds picked by their draws.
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
#include "tests/screen.h"
#include "tests/test_record.h"

// The base record with some prowess, standing on the overland map.
inline GameRecord scene_test_record() {
    GameRecord record = test_record();
    record.prowess = 1.0;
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
