// Test support for the player module: reading rows of the cell screen, a ready record, and a
// back end that remembers what the screen showed while the game waited for a key.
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
#include "io/hw.h"
#include "io/io.h"
#include "io/io_headless.h"
#include "tests/headless_support.h"

// The text of a row from column `from` to `to`: glyphs 32-125 as characters, anything else as '?'.
inline std::string screen_text(int row, int from = 0, int to = SCREEN_COLS - 1) {
    std::string text;
    for (int x = from; x <= to; x++) {
        int glyph = 0;
        io_get(x, row, nullptr, &glyph);
        text += (glyph >= 32 && glyph <= 125) ? static_cast<char>(glyph) : '?';
    }
    return text;
}

inline int screen_colour(int x, int y) {
    int colour = -1;
    io_get(x, y, &colour, nullptr);
    return colour;
}

inline int screen_glyph(int x, int y) {
    int glyph = -1;
    io_get(x, y, nullptr, &glyph);
    return glyph;
}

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

// A Warrior between turns on the overland map: every field a saved game may carry, set by hand so
// that the tests of this module do not depend on the scene classes.
inline GameRecord player_test_record() {
    GameRecord record;
    std::memset(&record, 0, sizeof record);
    record.scenes[0] = {1, 8, 0, 12345, 481, 6};
    std::strcpy(record.name, "Al");
    std::memcpy(record.name + 3, "n Doe", 6); // the tail of the default name behind a short one
    std::strcpy(record.class_name, "Warrior");
    record.psi_factor = 1.0;
    record.combat_factor = 1.5;
    record.combat_str = 26;
    record.psi_str = 24;
    record.stamina = 113;
    record.experience = 5.0;
    record.area_level = 1;
    return record;
}

// The rows 19-27 as they stood at the last key poll, i.e. while the game was waiting for a key.
struct ScreenAtKey {
    std::string rows[SCREEN_ROWS];
};

inline ScreenAtKey &screen_at_key() {
    static ScreenAtKey snapshot;
    return snapshot;
}

inline int screen_at_key_poll() {
    for (int row = 0; row < SCREEN_ROWS; row++)
        screen_at_key().rows[row] = screen_text(row);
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
