// Saves under faults, played through whole games: a castle save that fails leaves the old slot as
// it was and the game going; a save killed at any step leaves the old slot or the new one; slots of
// every length and records that break an invariant are refused and the question comes again.
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/main.h"
#include "game/player.h"
#include "game/player_test_support.h"
#include "game/slot_file.h"
#include "io/io_headless.h"
#include "tests/headless_support.h"
#include "tests/runner.h"

namespace {

// Index of the first message at or after `from` that is `text`, or -1.
int message_index(const char *text, int from = 0) {
    const std::vector<std::string> &shown = headless_messages();
    for (int i = from; i < static_cast<int>(shown.size()); i++)
        if (shown[i] == text) return i;
    return -1;
}

// The whole game on the headless back end, from the title screen to the exit text.
void play_game(const char *script) {
    std::string error;
    ASSERT_TRUE(headless_load_script(script, &error)) << error;
    headless_reset_clocks(1);
    headless_set_data_dir(DURNAK_DATA_DIR);
    hw_select(&HEADLESS_BACKEND);
    io_reset_grids();
    ASSERT_EQ(game_main(), 0);
}

// A new Warrior passes a turn on the castle he starts on, answers Y to leaving, picks slot 4 (the
// save fails), rests again, stays, and quits.
const char *const CASTLE_SAVE_GAME = "SPACE N A ENTER 4  5 Y 4  5 N  Q Y";

// One failure injected into the real file operations.
int fail_create_read_only(const char *) {
    errno = EROFS;
    return -1;
}
long write_half_then_disk_full(int fd, const void *data, size_t size) {
    static int calls = 0;
    if (calls++ % 2 == 0) return SLOT_FILE_REAL.write(fd, data, size / 2);
    errno = ENOSPC;
    return -1;
}
int fail_flush(int) {
    errno = EIO;
    return -1;
}
int fail_rename(const char *, const char *) {
    errno = EIO;
    return -1;
}

class SaveFaults : public SlotDirTest {
  protected:
    void SetUp() override {
        SlotDirTest::SetUp();
        old_game = player_test_record();
        old_game.turns = 4321;
        old_game.treasure = 999;
    }
    // The game goes on after the failed save: the castle asks again, and only the quit ends it.
    void expect_game_went_on(const char *what) {
        const GameRecord *record = game_live_record();
        ASSERT_NE(record, nullptr) << what;
        int failed = message_index("The game could not be saved");
        ASSERT_GE(failed, 0) << what;
        EXPECT_GT(message_index("Wilt thou leave the durnak ? (Y/N)", failed), failed) << what;
        EXPECT_GT(message_index("Are you sure you want to quit ?", failed), failed) << what;
        EXPECT_EQ(record->turns, 2) << what;
        EXPECT_EQ(headless_tokens_left(), 0) << what;
        EXPECT_FALSE(exists("DURNAK4.DAT.tmp")) << what;
    }
    GameRecord old_game;
};

TEST_F(SaveFaults, FailedCastleSaveKeepsTheOldSlotAndTheGame) {
    const struct {
        const char *what;
        void (*spoil)(SlotFileOps *);
    } cases[] = {
        {"write that fails part-way", [](SlotFileOps *o) { o->write = write_half_then_disk_full; }},
        {"failed flush", [](SlotFileOps *o) { o->flush = fail_flush; }},
        {"failed rename", [](SlotFileOps *o) { o->rename = fail_rename; }},
        {"read-only file system", [](SlotFileOps *o) { o->open_new = fail_create_read_only; }},
    };
    for (const auto &c : cases) {
        write_file("DURNAK4.DAT", record_bytes(old_game));
        SlotFileOps ops = SLOT_FILE_REAL;
        c.spoil(&ops);
        slot_file_set_ops(&ops);
        play_game(CASTLE_SAVE_GAME);
        slot_file_set_ops(nullptr);
        EXPECT_EQ(read_file("DURNAK4.DAT"), record_bytes(old_game)) << c.what;
        expect_game_went_on(c.what);
    }
}

TEST_F(SaveFaults, SlotPathThatIsADirectory) {
    ASSERT_EQ(mkdir("DURNAK4.DAT", 0755), 0);
    write_file("DURNAK4.DAT/inside", Bytes(10, 7));
    play_game(CASTLE_SAVE_GAME);
    struct stat info;
    ASSERT_EQ(stat("DURNAK4.DAT", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(read_file("DURNAK4.DAT/inside"), Bytes(10, 7));
    expect_game_went_on("directory");
}

// Root writes into a read-only directory, so as root the game runs in a child that has given up
// its rights; the child's exit status says whether the game went on after the failed save.
TEST_F(SaveFaults, ReadOnlyDirectory) {
    write_file("DURNAK4.DAT", record_bytes(old_game));
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(77);
        play_game(CASTLE_SAVE_GAME);
        int failed = message_index("The game could not be saved");
        const GameRecord *record = game_live_record();
        bool went_on = record && failed >= 0 &&
                       message_index("Wilt thou leave the durnak ? (Y/N)", failed) > failed &&
                       record->turns == 2 && headless_tokens_left() == 0;
        _exit(went_on ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "could not give up root's rights";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the game did not go on after the failed save";
    EXPECT_EQ(read_file("DURNAK4.DAT"), record_bytes(old_game));
    EXPECT_FALSE(exists("DURNAK4.DAT.tmp"));
}

// Fault points for a save in a child process that is killed there.
long write_half_then_die(int fd, const void *data, size_t size) {
    SLOT_FILE_REAL.write(fd, data, size / 2);
    raise(SIGKILL);
    return -1;
}
int die_before_rename(const char *, const char *) {
    raise(SIGKILL);
    return -1;
}
int die_after_rename(const char *from, const char *to) {
    SLOT_FILE_REAL.rename(from, to);
    raise(SIGKILL);
    return -1;
}

TEST_F(SaveFaults, KilledSaveLeavesTheOldSlotOrTheNewOne) {
    GameRecord new_game = player_test_record();
    new_game.turns = 77;
    new_game.treasure = 12345;
    const struct {
        const char *what;
        void (*spoil)(SlotFileOps *);
        bool new_slot;
    } cases[] = {
        {"killed in the middle of the write", [](SlotFileOps *o) { o->write = write_half_then_die; }, false},
        {"killed between writing and renaming", [](SlotFileOps *o) { o->rename = die_before_rename; }, false},
        {"killed right after the rename", [](SlotFileOps *o) { o->rename = die_after_rename; }, true},
    };
    for (const auto &c : cases) {
        write_file("DURNAK4.DAT", record_bytes(old_game));
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SlotFileOps ops = SLOT_FILE_REAL;
            c.spoil(&ops);
            slot_file_set_ops(&ops);
            headless_start("4");
            player_save(&new_game);
            _exit(3); // the seam should have killed it
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.what;
        EXPECT_EQ(read_file("DURNAK4.DAT"), record_bytes(c.new_slot ? new_game : old_game)) << c.what;

        // The slot loads, and the next save clears what the killed one left behind.
        headless_start("Y 4 4");
        GameRecord loaded;
        ASSERT_EQ(player_load(&loaded), 1) << c.what;
        EXPECT_EQ(record_bytes(loaded), record_bytes(c.new_slot ? new_game : old_game)) << c.what;
        ASSERT_EQ(player_save(&new_game), 1) << c.what;
        EXPECT_EQ(read_file("DURNAK4.DAT"), record_bytes(new_game)) << c.what;
        EXPECT_FALSE(exists("DURNAK4.DAT.tmp")) << c.what;
    }
}

TEST_F(SaveFaults, SlotsOfEveryLengthUpToOneMoreThanARecord) {
    const Bytes good = record_bytes(old_game);
    headless_start("");
    for (size_t length = 0; length <= RECORD_SIZE + 1; length++) {
        Bytes bytes(good);
        bytes.resize(length, 0x33);
        write_file("DURNAK9.DAT", bytes);
        std::string error;
        ASSERT_TRUE(headless_load_script("Y 9 N", &error));
        GameRecord loaded;
        std::memset(&loaded, 0xab, sizeof loaded);
        bool whole = length >= RECORD_SIZE;
        ASSERT_EQ(player_load(&loaded), whole ? 1 : 0) << length;
        // Refused: the question came again and took the N.
        ASSERT_EQ(headless_tokens_left(), whole ? 1 : 0) << length;
        ASSERT_EQ(record_bytes(loaded), whole ? good : Bytes(RECORD_SIZE, 0xab)) << length;
    }
}

TEST_F(SaveFaults, RecordsBreakingAnInvariantAreRefusedAndAskedAgain) {
    const struct {
        const char *what;
        void (*change)(GameRecord *);
    } cases[] = {
        {"scene index beyond the stack", [](GameRecord *r) { r->scene_index = 32; }},
        {"scene index below 0", [](GameRecord *r) { r->scene_index = -1; }},
        {"live kind beyond the kinds", [](GameRecord *r) { r->scenes[0].kind = 6; }},
        {"woods at the bottom of the stack", [](GameRecord *r) { r->scenes[0].kind = 3; }},
        {"column beyond the grid", [](GameRecord *r) { r->scenes[0].x = 40; }},
        {"row below the map", [](GameRecord *r) { r->scenes[0].y = 28; }},
        {"colour under the player", [](GameRecord *r) { r->scenes[0].under_colour = 8; }},
        {"name without its end", [](GameRecord *r) { std::memset(r->name, 'A', sizeof r->name); }},
        {"class name without its end",
         [](GameRecord *r) { std::memset(r->class_name, 'B', sizeof r->class_name); }},
        {"status line too wide",
         [](GameRecord *r) {
             std::strcpy(r->name, "Abcdefghijklmnop");
             std::strcpy(r->class_name, "Abcdefghijklmnopqrs");
         }},
        {"monster name without its end", [](GameRecord *r) { std::memset(r->monster.name, 'C', 20); }},
        {"psi factor not a number", [](GameRecord *r) { r->psi_factor = std::nan(""); }},
        {"experience below a start", [](GameRecord *r) { r->experience = 0; }},
        {"turns negative", [](GameRecord *r) { r->turns = -5; }},
        {"stamina too wide for the panel", [](GameRecord *r) { r->stamina = -2000000000; }},
        {"a second amulet", [](GameRecord *r) { r->amulet = 2; }},
        {"saved in a fight", [](GameRecord *r) { r->in_combat = 1; }},
        {"saved after the end", [](GameRecord *r) { r->game_over = 1; }},
    };
    const Bytes good = record_bytes(old_game);
    write_file("DURNAK3.DAT", good);
    headless_start("");
    for (const auto &c : cases) {
        GameRecord broken = old_game;
        c.change(&broken);
        write_file("DURNAK2.DAT", record_bytes(broken));
        std::string error;
        ASSERT_TRUE(headless_load_script("Y 2 Y 3", &error));
        GameRecord loaded;
        EXPECT_EQ(player_load(&loaded), 1) << c.what;
        EXPECT_EQ(headless_tokens_left(), 0) << c.what;
        EXPECT_EQ(record_bytes(loaded), good) << c.what;
        EXPECT_GE(message_index("That slot cannot be used"), 0) << c.what;
    }
}

// A refused slot at start-up leads on to a new game, and the refused slot is not touched.
TEST_F(SaveFaults, RefusedSlotAtStartUpThenANewGame) {
    GameRecord broken = old_game;
    broken.scenes[0].x = 99;
    write_file("DURNAK1.DAT", record_bytes(broken));
    play_game("SPACE Y 1 N B o ENTER 2 Q Y");
    const GameRecord *record = game_live_record();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name, "Bo");
    EXPECT_STREQ(record->class_name, "Thinker");
    EXPECT_EQ(read_file("DURNAK1.DAT"), record_bytes(broken));
    EXPECT_EQ(headless_tokens_left(), 0);
}

} // namespace
