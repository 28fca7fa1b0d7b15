// Tests of the save slots: the slot prompt, saving that never loses the old game, and loading only
// slots whose bytes pass the check.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/player.h"
#include "game/player_test_support.h"
#include "game/slot_file.h"
#include "tests/headless_support.h"
#include "tests/runner.h"

namespace {

class PlayerSlotsTest : public SlotDirTest {
  protected:
    void SetUp() override {
        SlotDirTest::SetUp();
        record = player_test_record();
        record.treasure = 4321;
        record.turns = 77;
        record.experience = 123.25;
    }
    GameRecord record;
};

TEST_F(PlayerSlotsTest, SlotPromptWaitsForADigit) {
    headless_start("A ENTER SPACE ? 7 3");
    EXPECT_STREQ(player_slot_name(), "DURNAK7.DAT");
    EXPECT_EQ(headless_tokens_left(), 1);
    ASSERT_EQ(headless_messages().size(), 1u);
    EXPECT_EQ(headless_messages()[0], "Enter a game slot 0-9");
    EXPECT_EQ(Screen::live().text(0, 24, 21), "Enter a game slot 0-9");
}

TEST_F(PlayerSlotsTest, SaveWritesTheRecordBytesAndReplacesAnOldSlot) {
    write_file("DURNAK3.DAT", Bytes(2000, 0x5a));
    write_file("DURNAK3.DAT.tmp", Bytes(5, 1)); // left by a save that was cut short
    headless_start("3");
    EXPECT_EQ(player_save(&record), 1);
    EXPECT_EQ(read_file("DURNAK3.DAT"), record_bytes(record));
    EXPECT_FALSE(exists("DURNAK3.DAT.tmp"));
    EXPECT_FALSE(headless_was_shown("The game could not be saved"));
}

TEST_F(PlayerSlotsTest, SaveAndLoadGiveBackTheSameBytes) {
    headless_start("0 Y 0");
    player_save(&record);
    GameRecord loaded;
    std::memset(&loaded, 0xee, sizeof loaded);
    EXPECT_EQ(player_load(&loaded), 1);
    EXPECT_EQ(record_bytes(loaded), record_bytes(record));
    EXPECT_EQ(headless_tokens_left(), 0);
}

// Fault injection: one operation of the real set fails, or writes in small pieces.
int fail_open(const char *) {
    errno = EACCES;
    return -1;
}
long fail_write(int, const void *, size_t) {
    errno = ENOSPC;
    return -1;
}
long zero_write(int, const void *, size_t) {
    return 0;
}
long half_then_fail_write(int fd, const void *data, size_t size) {
    static bool first = true;
    first = !first;
    if (first) return fail_write(fd, data, size);
    return SLOT_FILE_REAL.write(fd, data, size / 2);
}
long small_write(int fd, const void *data, size_t size) {
    return SLOT_FILE_REAL.write(fd, data, size < 100 ? size : 100);
}
long small_read(int fd, void *data, size_t size) {
    return SLOT_FILE_REAL.read(fd, data, size < 7 ? size : 7);
}
int fail_flush(int) {
    errno = EIO;
    return -1;
}
int fail_close(int fd) {
    SLOT_FILE_REAL.close(fd);
    errno = EIO;
    return -1;
}
int fail_rename(const char *, const char *) {
    errno = EXDEV;
    return -1;
}

TEST_F(PlayerSlotsTest, FailedSaveLeavesTheOldSlotAndSaysSo) {
    const Bytes old_game(932, 0x42);
    SlotFileOps ops;
    const struct {
        const char *what;
        void (*spoil)(SlotFileOps *);
    } cases[] = {
        {"open", [](SlotFileOps *o) { o->open_new = fail_open; }},
        {"write", [](SlotFileOps *o) { o->write = fail_write; }},
        {"write of nothing", [](SlotFileOps *o) { o->write = zero_write; }},
        {"second write", [](SlotFileOps *o) { o->write = half_then_fail_write; }},
        {"flush", [](SlotFileOps *o) { o->flush = fail_flush; }},
        {"close", [](SlotFileOps *o) { o->close = fail_close; }},
        {"rename", [](SlotFileOps *o) { o->rename = fail_rename; }},
    };
    for (const auto &c : cases) {
        write_file("DURNAK5.DAT", old_game);
        ops = SLOT_FILE_REAL;
        c.spoil(&ops);
        slot_file_set_ops(&ops);
        headless_start("5");
        EXPECT_EQ(player_save(&record), 0) << c.what;
        EXPECT_EQ(read_file("DURNAK5.DAT"), old_game) << c.what;
        EXPECT_FALSE(exists("DURNAK5.DAT.tmp")) << c.what;
        EXPECT_TRUE(headless_was_shown("The game could not be saved")) << c.what;
    }
}

TEST_F(PlayerSlotsTest, SaveToADirectoryFails) {
    ASSERT_EQ(mkdir("DURNAK8.DAT", 0755), 0);
    headless_start("8");
    player_save(&record);
    EXPECT_TRUE(headless_was_shown("The game could not be saved"));
    struct stat info;
    ASSERT_EQ(stat("DURNAK8.DAT", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(exists("DURNAK8.DAT.tmp"));
}

TEST_F(PlayerSlotsTest, ShortWritesAndReadsAreCompleted) {
    SlotFileOps ops = SLOT_FILE_REAL;
    ops.write = small_write;
    ops.read = small_read;
    slot_file_set_ops(&ops);
    headless_start("1 Y 1");
    EXPECT_EQ(player_save(&record), 1);
    EXPECT_EQ(read_file("DURNAK1.DAT"), record_bytes(record));
    GameRecord loaded;
    EXPECT_EQ(player_load(&loaded), 1);
    EXPECT_EQ(record_bytes(loaded), record_bytes(record));
}

TEST_F(PlayerSlotsTest, AnsweringNoReadsNothing) {
    write_file("DURNAK2.DAT", record_bytes(record));
    headless_start("X 2 N");
    GameRecord untouched;
    std::memset(&untouched, 0xab, sizeof untouched);
    EXPECT_EQ(player_load(&untouched), 0);
    EXPECT_EQ(record_bytes(untouched), Bytes(932, 0xab));
    EXPECT_EQ(headless_tokens_left(), 0);
    EXPECT_EQ(Screen::live().text(6, 14, 28), "Do you want to Load a game ?");
    EXPECT_EQ(Screen::live().colour(6, 14), COLOUR_CYAN);
}

TEST_F(PlayerSlotsTest, EmptySlotAsksAgainWithoutAMessage) {
    write_file("DURNAK6.DAT", record_bytes(record));
    headless_start("Y 4 y 6");
    GameRecord loaded;
    EXPECT_EQ(player_load(&loaded), 1);
    EXPECT_EQ(record_bytes(loaded), record_bytes(record));
    EXPECT_FALSE(headless_was_shown("That slot cannot be used"));
}

TEST_F(PlayerSlotsTest, EmptySlotClearsTheScreenBeforeAskingAgain) {
    headless_start("Y 4 N");
    io_write(0, 2, COLOUR_RED, "title");
    GameRecord loaded;
    EXPECT_EQ(player_load(&loaded), 0);
    EXPECT_EQ(Screen::live().row(2), std::string(40, ' '));
    EXPECT_EQ(Screen::live().row(24), std::string(40, ' ')); // the slot prompt is gone
    EXPECT_EQ(Screen::live().text(6, 14, 28), "Do you want to Load a game ?");
}

TEST_F(PlayerSlotsTest, SlotFilesByLength) {
    const Bytes good = record_bytes(record);
    const struct {
        size_t length;
        bool loads;
    } cases[] = {{0, false}, {1, false}, {931, false}, {932, true}, {933, true}};
    for (const auto &c : cases) {
        Bytes bytes(good);
        bytes.resize(c.length, 0x77);
        write_file("DURNAK9.DAT", bytes);
        headless_start("Y 9 N");
        GameRecord loaded;
        std::memset(&loaded, 0xab, sizeof loaded);
        EXPECT_EQ(player_load(&loaded), c.loads ? 1 : 0) << c.length;
        EXPECT_EQ(record_bytes(loaded), c.loads ? good : Bytes(932, 0xab)) << c.length;
        EXPECT_EQ(headless_was_shown("That slot cannot be used"), !c.loads) << c.length;
    }
}

TEST_F(PlayerSlotsTest, RefusedSlotsAreAskedForAgain) {
    GameRecord broken = record;
    broken.scene_index = 40;
    write_file("DURNAK2.DAT", record_bytes(broken));
    ASSERT_EQ(mkdir("DURNAK3.DAT", 0755), 0);
    write_file("DURNAK4.DAT", record_bytes(record));
    // The broken record, the directory, then the good one.
    headless_start("Y 2 Y 3 Y 4");
    GameRecord loaded;
    EXPECT_EQ(player_load(&loaded), 1);
    EXPECT_EQ(record_bytes(loaded), record_bytes(record));
    EXPECT_EQ(headless_tokens_left(), 0);
    EXPECT_TRUE(headless_was_shown("That slot cannot be used"));
}

TEST_F(PlayerSlotsTest, UnreadableSlotIsRefused) {
    write_file("DURNAK7.DAT", record_bytes(record));
    SlotFileOps ops = SLOT_FILE_REAL;
    ops.open_read = fail_open;
    slot_file_set_ops(&ops);
    headless_start("Y 7 N");
    GameRecord loaded;
    EXPECT_EQ(player_load(&loaded), 0);
    EXPECT_TRUE(headless_was_shown("That slot cannot be used"));
}

} // namespace
