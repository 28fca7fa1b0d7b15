// Test support for the player module: a ready record, slot files, and a back end that remembers what
// the screen showed while the game waited for a key.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/record.h"
#include "game/slot_file.h"
#include "io/io.h"
#include "platform/hw.h"
#include "platform/backend_headless.h"
#include "tests/headless_support.h"
#include "tests/screen.h"
#include "tests/test_record.h"

using Bytes = std::vector<unsigned char>;

// The record as the bytes a slot file holds.
inline Bytes record_bytes(const GameRecord &record) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(&record);
    return Bytes(p, p + sizeof record);
}

inline bool exists(const char *path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// The base record as a Warrior of the class table between turns, with a seed, a square under the
// player and a short name in front of the default one: every field a saved game may carry, set by
// hand so that the tests of this module do not depend on the scene classes' drawing.
inline GameRecord player_test_record() {
    GameRecord record = test_record();
    record.scenes[0].seed = 12345;
    record.scenes[0].under_glyph = 481;
    record.scenes[0].under_colour = 6;
    std::strcpy(record.name, "Al");
    std::memcpy(record.name + 3, "n Doe", 6); // the tail of the default name behind a short one
    record.combat_factor = 1.5;
    record.combat_str = 26;
    record.psi_str = 24;
    record.stamina = 113;
    record.experience = 5.0;
    return record;
}

// The screen as it stood at the last key poll, i.e. while the game was waiting for a key.
inline Screen &screen_at_key() {
    static Screen snapshot;
    return snapshot;
}

inline int screen_at_key_poll() {
    screen_at_key() = Screen::live();
    return HEADLESS_BACKEND.poll_key();
}

// Starts the headless back end with the script, then keeps it but snapshots the screen at every poll.
inline void headless_start_watching(const char *script, uint32_t seed_clock_start = 1) {
    static HwBackend watching;
    headless_start(script, seed_clock_start);
    watching = HEADLESS_BACKEND;
    watching.poll_key = screen_at_key_poll;
    hw_select(&watching);
}

// A test that plays in a directory of its own, since the save slots lie in the current directory.
class SlotDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/durnak-slots-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        char *cwd = getcwd(nullptr, 0);
        old_dir = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        slot_file_set_ops(nullptr);
        chmod(dir.c_str(), 0755);
        ASSERT_EQ(chdir(old_dir.c_str()), 0);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    std::string dir, old_dir;
};
