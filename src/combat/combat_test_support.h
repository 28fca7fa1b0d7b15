// Test support for the fight: a record with chosen values, seeds picked by their draws, draw counting.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/record.h"
#include "io/rng.h"
#include "platform/backend_headless.h"
#include "scenes/class.h"
#include "scenes/scene_test_support.h"
#include "tests/headless_support.h"
#include "tests/test_record.h"

// The base record as a fighter on open ground of the overland map, facing a plain monster.
inline GameRecord combat_record() {
    GameRecord record = test_record();
    record.scenes[0].x = 5;
    record.scenes[0].y = 5;
    record.scenes[0].under_glyph = GLYPH_BLANK;
    record.combat_str = 20;
    record.psi_str = 20;
    record.experience = 5;
    record.reward = 8;
    record.in_combat = 1;
    std::strcpy(record.monster.name, "Orc");
    record.monster.habitat = 'A';
    record.monster.strength = 10;
    record.monster.psi = 0;
    return record;
}

// Every test starts the headless back end afresh with the keys it needs (the message log goes with it).
class CombatTest : public ::testing::Test {
  protected:
    void keys(const char *script) { headless_start(script); }
    void SetUp() override {
        keys("");
        // A fight that asks for more keys than the test gave fails the test instead of ending the run.
        headless_on_script_end(
            [] { throw std::runtime_error("the fight asked for a key the script lacks"); });
    }
    void TearDown() override { headless_on_script_end(nullptr); }
    // Seeds the generator so that the next draws pass the tests, and remembers where it started.
    void draws(const std::vector<DrawTest> &tests) {
        seed = seed_where(tests);
        rng_srand(seed);
    }
    // How many numbers were drawn since draws(), up to limit.
    int drawn(int limit = 20) {
        uint64_t now = rng_state();
        for (int n = 0; n <= limit; n++)
            if (state_after(seed, n) == now) return n;
        return -1;
    }
    const std::vector<std::string> &shown() { return headless_messages(); }
    GameRecord record = combat_record();
    uint32_t seed = 0;
};
