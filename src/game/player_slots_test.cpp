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
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/player.h"
#include "game/player_test_support.h"
#include "game/slot_file.h"
#include "tests/headless_support.h"
#include "tests/runner.h"
#include "tests/slot_faults.h"

namespace {

// Each test feeds scripted keys to the headless back end and plays in a temporary directory of its
// own, where the slots are plain files named by digit. The keys answer the prompts of player_save
// and player_load; what is left of the script shows how many prompts came. Results are judged by
// the bytes on disk, the bytes in the loaded record and the messages shown. Tests of failures swap
// single file operations through slot_file_set_ops, and TearDown passes it null again.
class PlayerSlotsTest : public SlotDirTest {
  protected:
    void SetUp() override {
        // The base step changes into the temporary directory; without it the relative slot names
        // would land in whatever directory the test program was started from.
        SlotDirTest::SetUp();
        record = player_test_record();
        record.treasure = 4321;
        record.turns = 77;
        record.experience = 123.25;
    }
    GameRecord record;
};

TEST_F(PlayerSlotsTest, SlotPromptWaitsForADigit) {
    // The first four keys are passed over, 7 picks the slot, and 3 must stay unread, hence one
    // token left.
    headless_start("A ENTER SPACE ? 7 3");
    EXPECT_STREQ(player_slot_name(), "DURNAK7.DAT");
    EXPECT_EQ(headless_tokens_left(), 1);
    // One message for five keys read: a wrong key does not bring the prompt up again.
    ASSERT_EQ(headless_messages().size(), 1u);
    EXPECT_EQ(headless_messages()[0], "Enter a game slot 0-9");
    EXPECT_EQ(Screen::live().text(0, SCREEN_MESSAGE_ROW, 21), "Enter a game slot 0-9");
}

// The process id of a process that has ended.
pid_t ended_process() {
    pid_t child = fork();
    // _exit leaves without running exit handlers or flushing stdio buffers inherited from the test
    // process, which would otherwise print twice.
    if (child == 0) _exit(0);
    int status;
    // Until it is waited for, an ended child is a zombie whose id still counts as an existing
    // process.
    waitpid(child, &status, 0);
    return child;
}

// Builds the name a game with that process id gives its temporary file, such as
// DURNAK3.DAT.1234.tmp.
std::string temp_of(const char *slot, long pid) {
    return std::string(slot) + "." + std::to_string(pid) + ".tmp";
}

TEST_F(PlayerSlotsTest, SaveReplacesTheSlotAndClearsOnlyTempFilesOfEndedGames) {
    // At 2000 bytes the old slot is longer than a 932-byte record, so writing over it in place
    // without cutting it would leave a tail and fail the comparison below.
    write_file("DURNAK3.DAT", Bytes(2000, 0x5a));
    const pid_t ended = ended_process();
    const std::string stale = temp_of("DURNAK3.DAT", ended);
    const std::string running = temp_of("DURNAK3.DAT", getppid()); // a game saving at this moment
    const std::string other_slot = temp_of("DURNAK4.DAT", ended);
    // Four lookalikes: only the first has both the saved slot's name and the id of an ended
    // process. The last has no number where the id belongs and must be left alone.
    for (const std::string &name : {stale, running, other_slot, std::string("DURNAK3.DAT.x.tmp")})
        write_file(name, Bytes(5, 1));
    headless_start("3");
    EXPECT_EQ(player_save(&record), 1);
    EXPECT_EQ(read_file("DURNAK3.DAT"), record_bytes(record));
    EXPECT_FALSE(exists(stale.c_str()));
    // The save's own temporary file has become the slot by renaming, so nothing may remain under
    // its old name.
    EXPECT_FALSE(exists(temp_of("DURNAK3.DAT", getpid()).c_str()));
    EXPECT_EQ(read_file(running), Bytes(5, 1));
    EXPECT_EQ(read_file(other_slot), Bytes(5, 1));
    EXPECT_EQ(read_file("DURNAK3.DAT.x.tmp"), Bytes(5, 1));
    EXPECT_FALSE(headless_was_shown("The game could not be saved"));
}

// Gives 0 when the path cannot be examined; no mode expected below is 0, so a missing slot fails
// the comparison.
unsigned mode_of(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(PlayerSlotsTest, SaveKeepsTheSlotsPermissionBits) {
    // 0444 shows that a read-only slot is replaced as well: a rename needs write permission on the
    // directory, not on the file it replaces.
    for (unsigned mode : {0600u, 0640u, 0604u, 0444u}) {
        write_file("DURNAK3.DAT", Bytes(932, 1));
        ASSERT_EQ(chmod("DURNAK3.DAT", mode), 0);
        headless_start("3");
        EXPECT_EQ(player_save(&record), 1) << std::oct << mode;
        EXPECT_EQ(mode_of("DURNAK3.DAT"), mode) << std::oct << mode;
    }
    // A new slot is made as it always was: 0644 less the umask.
    for (unsigned mask : {022u, 027u, 077u}) {
        // With the old slot still there, the save would carry over its permission bits and the
        // umask would not be tested.
        std::remove("DURNAK3.DAT");
        // The umask belongs to the whole process, so the old one is put back right after the save.
        // For mask 027 the expected mode is 0644 less 027, which is 0640.
        mode_t before = umask(mask);
        headless_start("3");
        EXPECT_EQ(player_save(&record), 1) << std::oct << mask;
        umask(before);
        EXPECT_EQ(mode_of("DURNAK3.DAT"), 0644u & ~mask) << std::oct << mask;
    }
}

TEST_F(PlayerSlotsTest, SaveAndLoadGiveBackTheSameBytes) {
    // The first 0 answers the save prompt; Y and the second 0 answer the load question and its
    // slot prompt.
    headless_start("0 Y 0");
    player_save(&record);
    GameRecord loaded;
    // Filled with a pattern first, so that a byte the load fails to set shows up as a difference.
    std::memset(&loaded, 0xee, sizeof loaded);
    EXPECT_EQ(player_load(&loaded), 1);
    EXPECT_EQ(record_bytes(loaded), record_bytes(record));
    EXPECT_EQ(headless_tokens_left(), 0);
}

TEST_F(PlayerSlotsTest, FailedSaveLeavesTheOldSlotAndSaysSo) {
    const Bytes old_game(932, 0x42);
    for (const SlotSaveFault &fault : slot_save_faults()) {
        write_file("DURNAK5.DAT", old_game);
        // A fresh copy of the real operations for each fault, so that faults do not pile up from
        // one pass to the next.
        SlotFileOps ops = SLOT_FILE_REAL;
        fault.spoil(&ops);
        slot_file_set_ops(&ops);
        headless_start("5");
        EXPECT_EQ(player_save(&record), 0) << fault.what;
        EXPECT_EQ(read_file("DURNAK5.DAT"), old_game) << fault.what;
        EXPECT_TRUE(slot_temp_files("DURNAK5.DAT").empty()) << fault.what;
        EXPECT_TRUE(headless_was_shown("The game could not be saved")) << fault.what;
    }
}

// Once the rename has happened the new game is in the slot, whether or not the directory can be flushed.
TEST_F(PlayerSlotsTest, SaveCountsWhenOnlyTheDirectoryFlushFails) {
    write_file("DURNAK5.DAT", Bytes(932, 0x42));
    SlotFileOps ops = SLOT_FILE_REAL;
    ops.flush_dir = slot_fail_flush_dir;
    slot_file_set_ops(&ops);
    headless_start("5");
    EXPECT_EQ(player_save(&record), 1);
    EXPECT_EQ(read_file("DURNAK5.DAT"), record_bytes(record));
    EXPECT_TRUE(slot_temp_files("DURNAK5.DAT").empty());
    EXPECT_FALSE(headless_was_shown("The game could not be saved"));
}

TEST_F(PlayerSlotsTest, SaveToADirectoryFails) {
    // A file cannot be renamed over a directory, so this save fails at its last step, after the
    // temporary file was written, and still has to clear that file away.
    ASSERT_EQ(mkdir("DURNAK8.DAT", 0755), 0);
    headless_start("8");
    player_save(&record);
    EXPECT_TRUE(headless_was_shown("The game could not be saved"));
    struct stat info;
    ASSERT_EQ(stat("DURNAK8.DAT", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(slot_temp_files("DURNAK8.DAT").empty());
}

TEST_F(PlayerSlotsTest, ShortWritesAndReadsAreCompleted) {
    SlotFileOps ops = SLOT_FILE_REAL;
    // These operations handle only part of what is asked at a time, so saving and loading must
    // repeat them until the whole record is through.
    ops.write = slot_small_write;
    ops.read = slot_small_read;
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
    // X and 2 are no answers to the question and are skipped; N ends it before any slot is asked
    // for.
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
    // Slot 4 has no file, so the question returns; the lower-case y is accepted like Y.
    headless_start("Y 4 y 6");
    GameRecord loaded;
    EXPECT_EQ(player_load(&loaded), 1);
    EXPECT_EQ(record_bytes(loaded), record_bytes(record));
    EXPECT_FALSE(headless_was_shown("That slot cannot be used"));
}

TEST_F(PlayerSlotsTest, EmptySlotClearsTheScreenBeforeAskingAgain) {
    headless_start("Y 4 N");
    // Stands for whatever was on the screen earlier; it must be gone when the question appears the
    // second time.
    io_write(0, 2, COLOUR_RED, "title");
    GameRecord loaded;
    EXPECT_EQ(player_load(&loaded), 0);
    EXPECT_EQ(Screen::live().row(2), std::string(40, ' '));
    EXPECT_EQ(Screen::live().row(SCREEN_MESSAGE_ROW), std::string(40, ' ')); // the slot prompt is gone
    EXPECT_EQ(Screen::live().text(6, 14, 28), "Do you want to Load a game ?");
}

// Only the first 932 bytes are read: shorter is refused (the question comes again and takes the N),
// longer loads.
TEST_F(PlayerSlotsTest, SlotFilesOfEveryLengthUpToOneMoreThanARecord) {
    const Bytes good = record_bytes(record);
    for (size_t length = 0; length <= RECORD_SIZE + 1; length++) {
        Bytes bytes(good);
        // Cuts the good record short or, at 933 bytes, adds a single 0x77 that must not reach the
        // loaded record.
        bytes.resize(length, 0x77);
        write_file("DURNAK9.DAT", bytes);
        headless_start("Y 9 N");
        GameRecord loaded;
        std::memset(&loaded, 0xab, sizeof loaded);
        bool whole = length >= RECORD_SIZE;
        ASSERT_EQ(player_load(&loaded), whole ? 1 : 0) << length;
        // A whole record loads at once and leaves N unread; a short one uses N to answer the
        // repeated question.
        ASSERT_EQ(headless_tokens_left(), whole ? 1 : 0) << length;
        // Even at 931 bytes a refused file must leave the caller's record exactly as it was.
        ASSERT_EQ(record_bytes(loaded), whole ? good : Bytes(932, 0xab)) << length;
        ASSERT_EQ(headless_was_shown("That slot cannot be used"), !whole) << length;
    }
}

TEST_F(PlayerSlotsTest, RefusedSlotsAreAskedForAgain) {
    GameRecord broken = record;
    // This file has the right length, so only the check of its contents can refuse it.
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

// A slot that is not a regular file is refused at once, without waiting for a writer or reading a
// stream without end; so is one that cannot be opened.
TEST_F(PlayerSlotsTest, SlotsThatCannotBeUsedAreRefusedAtOnce) {
    const struct {
        const char *what;
        void (*make)(const char *slot);
    } cases[] = {
        {"a FIFO", [](const char *slot) { ASSERT_EQ(mkfifo(slot, 0644), 0); }},
        {"a link to an endless device", [](const char *slot) { ASSERT_EQ(symlink("/dev/zero", slot), 0); }},
        {"a directory", [](const char *slot) { ASSERT_EQ(mkdir(slot, 0755), 0); }},
        {"unreadable",
         [](const char *slot) {
             write_file(slot, Bytes(932, 0));
             // Static because player_load uses the operations after this function has returned; a
             // local would be gone by then.
             static SlotFileOps ops;
             ops = SLOT_FILE_REAL;
             ops.open_read = slot_fail_open;
             slot_file_set_ops(&ops);
         }},
    };
    for (const auto &c : cases) {
        // Removes what the previous case made, be it a FIFO, a link or an empty directory; for the
        // link, only the link itself goes.
        std::remove("DURNAK7.DAT");
        c.make("DURNAK7.DAT");
        headless_start("Y 7 N");
        GameRecord loaded;
        alarm(10); // a wait for a FIFO's writer would never end: fail instead
        EXPECT_EQ(player_load(&loaded), 0) << c.what;
        alarm(0);
        EXPECT_EQ(headless_tokens_left(), 0) << c.what;
        EXPECT_TRUE(headless_was_shown("That slot cannot be used")) << c.what;
        // Ends the replaced operations here, so that a case added after the unreadable one would
        // not inherit them.
        slot_file_set_ops(nullptr);
    }
}

} // namespace
