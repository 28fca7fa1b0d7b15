// Saves under faults, played through whole games: a castle save that fails leaves the old slot as it
// was and the game going; a save killed at any step leaves the old slot or the new one; two games saving
// into one slot at once each get the truth about their own save; a file-size limit is a failed save; a
// refused slot at start-up leads on to a new game.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/main.h"
#include "game/player.h"
#include "game/player_test_support.h"
#include "game/slot_file.h"
#include "platform/backend_headless.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "tests/headless_support.h"
#include "tests/runner.h"
#include "tests/slot_faults.h"

namespace {

// Index of the first message at or after `from` that is `text`, or -1.
int message_index(const char *text, int from = 0) {
    const std::vector<std::string> &shown = headless_messages();
    for (int i = from; i < static_cast<int>(shown.size()); i++)
        if (shown[i] == text) return i;
    return -1;
}

// The whole game on the headless back end, from the title screen to the exit text.
void play_game(const char *script, const char *data_dir = DURNAK_DATA_DIR) {
    std::string error;
    ASSERT_TRUE(headless_load_script(script, &error)) << error;
    headless_reset_clocks(1);
    data_dir_use(data_dir);
    hw_select(&HEADLESS_BACKEND);
    io_reset_grids();
    ASSERT_EQ(game_main(), 0);
}

// A new Warrior passes a turn on the castle he starts on, answers Y to leaving, picks slot 4 (the
// save fails), rests again, stays, and quits.
const char *const CASTLE_SAVE_GAME = "SPACE N A ENTER 4  5 Y 4  5 N  Q Y";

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
        EXPECT_TRUE(slot_temp_files("DURNAK4.DAT").empty()) << what;
    }
    GameRecord old_game;
};

TEST_F(SaveFaults, FailedCastleSaveKeepsTheOldSlotAndTheGame) {
    for (const SlotSaveFault &fault : slot_save_faults()) {
        write_file("DURNAK4.DAT", record_bytes(old_game));
        SlotFileOps ops = SLOT_FILE_REAL;
        fault.spoil(&ops);
        slot_file_set_ops(&ops);
        play_game(CASTLE_SAVE_GAME);
        slot_file_set_ops(nullptr);
        EXPECT_EQ(read_file("DURNAK4.DAT"), record_bytes(old_game)) << fault.what;
        expect_game_went_on(fault.what);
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
// its rights; the child's exit status says whether the game went on after the failed save. That child
// may not reach the tree the tests were built in (a clone under a private home), so the data files
// are copied into the game's own directory, which everyone may read.
TEST_F(SaveFaults, ReadOnlyDirectory) {
    enum { WENT_ON = 0, STOPPED = 1, NO_RIGHTS_GIVEN_UP = 77, CANNOT_REACH = 78 };
    write_file("DURNAK4.DAT", record_bytes(old_game));
    for (const char *name : {"FONT.PCX", "GRAPHICS.BIN"})
        write_file(name, read_file(std::string(DURNAK_DATA_DIR) + "/" + name));
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(NO_RIGHTS_GIVEN_UP);
        if (access("FONT.PCX", R_OK) != 0 || access("GRAPHICS.BIN", R_OK) != 0 ||
            access("DURNAK4.DAT", R_OK) != 0)
            _exit(CANNOT_REACH);
        play_game(CASTLE_SAVE_GAME, dir.c_str());
        int failed = message_index("The game could not be saved");
        const GameRecord *record = game_live_record();
        bool went_on = record && failed >= 0 &&
                       message_index("Wilt thou leave the durnak ? (Y/N)", failed) > failed &&
                       record->turns == 2 && headless_tokens_left() == 0;
        _exit(went_on ? WENT_ON : STOPPED);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NO_RIGHTS_GIVEN_UP) GTEST_SKIP() << "could not give up root's rights";
    if (WEXITSTATUS(status) == CANNOT_REACH)
        GTEST_SKIP() << "the user nobody cannot read the game's directory " << dir;
    EXPECT_EQ(WEXITSTATUS(status), WENT_ON) << "the game did not go on after the failed save";
    EXPECT_EQ(read_file("DURNAK4.DAT"), record_bytes(old_game));
    EXPECT_TRUE(slot_temp_files("DURNAK4.DAT").empty());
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
        // Killed before its rename, the game leaves its own temporary file, and only that.
        const std::string left = "DURNAK4.DAT." + std::to_string(child) + ".tmp";
        const std::vector<std::string> expected_left =
            c.new_slot ? std::vector<std::string>() : std::vector<std::string>{left};
        EXPECT_EQ(slot_temp_files("DURNAK4.DAT"), expected_left) << c.what;

        // The slot loads, and the next save clears what the killed game left behind.
        headless_start("Y 4 4");
        GameRecord loaded;
        ASSERT_EQ(player_load(&loaded), 1) << c.what;
        EXPECT_EQ(record_bytes(loaded), record_bytes(c.new_slot ? new_game : old_game)) << c.what;
        ASSERT_EQ(player_save(&new_game), 1) << c.what;
        EXPECT_EQ(read_file("DURNAK4.DAT"), record_bytes(new_game)) << c.what;
        EXPECT_TRUE(slot_temp_files("DURNAK4.DAT").empty()) << c.what;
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

// ---- Real processes: a FIFO for a slot, a file-size limit, two games racing for one slot ----

// A FIFO never gets a writer here: opening it to wait for one would stall the game for ever (the
// runner's time limit turns that into status 124).
TEST(SaveFaultsInProcesses, FifoSlotAtStartUpIsRefusedAtOnce) {
    GameDir dir;
    ASSERT_EQ(mkfifo(dir.file("DURNAK3.DAT").c_str(), 0644), 0);
    RunResult run = dir.run("SPACE Y 3 N A ENTER 4");
    EXPECT_EQ(run.status, EXIT_STATUS_INPUT_ENDED) << run.err;
    EXPECT_EQ(run.err, "script ended\n");
    EXPECT_STREQ(run.game().name, "A");
    struct stat info;
    ASSERT_EQ(lstat(dir.file("DURNAK3.DAT").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Starts durnak-headless in the directory on the script file `name`.keys, with its record dumped to
// `name`.bin and its standard output in `name`.out. Its shell first waits for the gate, the reading end of
// a pipe, to be closed, so that several games are let go at the same moment. Spawned, not forked: a copy
// of this sanitized test program would cost more than the game.
pid_t start_game(const GameDir &dir, const std::string &name, uint32_t clock, int gate) {
    const std::string command = "cd '" + dir.path() + "' && read gate; exec '" + DURNAK_HEADLESS +
                                "' --clock " + std::to_string(clock) + " --record " + name + ".bin " + name +
                                ".keys >" + name + ".out 2>/dev/null";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, gate, 0);
    char shell[] = "sh", option[] = "-c";
    char *argv[] = {shell, option, const_cast<char *>(command.c_str()), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, "/bin/sh", &actions, nullptr, argv, environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Runs durnak-headless in the directory on `name`.keys with a file-size limit set in the child, its
// outputs to /dev/null (no dumps, which the limit would hit too).
pid_t start_limited_game(const GameDir &dir, const std::string &name, rlim_t file_size_limit) {
    const std::string program = DURNAK_HEADLESS, keys = name + ".keys";
    std::fflush(nullptr);
    pid_t child = fork();
    if (child != 0) return child;
    int null_fd = open("/dev/null", O_WRONLY);
    const rlimit limit = {file_size_limit, file_size_limit};
    if (chdir(dir.path().c_str()) != 0 || null_fd < 0 || dup2(null_fd, 1) < 0 || dup2(null_fd, 2) < 0 ||
        setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(125);
    execl(program.c_str(), program.c_str(), "--clock", "1", keys.c_str(), nullptr);
    _exit(126);
}

int wait_for(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return status;
}

// A new Warrior rests at the castle, leaves and saves into slot 3; had the save failed, the game would go
// on, rest again and run out of keys at the castle's question.
std::string castle_save(const char *name) {
    return std::string("SPACE N ") + name + " ENTER 4  5 Y 3  5";
}

// Beyond the limit the kernel sends SIGXFSZ, which would end the game; the save must fail like one on a
// full disk instead, and the game go on.
TEST(SaveFaultsInProcesses, FileSizeLimitFailsTheSaveAndTheGameGoesOn) {
    for (rlim_t limit : {rlim_t(0), rlim_t(600)}) {
        GameDir dir;
        const Bytes old_slot(RECORD_SIZE, 0x42);
        write_file(dir.file("DURNAK3.DAT"), old_slot);
        const std::string script = castle_save("A");
        write_file(dir.file("limited.keys"), Bytes(script.begin(), script.end()));
        int status = wait_for(start_limited_game(dir, "limited", limit));
        ASSERT_TRUE(WIFEXITED(status)) << limit << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), EXIT_STATUS_INPUT_ENDED)
            << limit << ": the game did not go on after the failed save";
        EXPECT_EQ(read_file(dir.file("DURNAK3.DAT")), old_slot) << limit;
        EXPECT_TRUE(slot_temp_files("DURNAK3.DAT", dir.path()).empty()) << limit;
    }
}

// What one racing game did: saved (it ended with its exit text), failed (the game went on and ran out of
// keys), or was killed before it could say.
enum RaceOutcome { RACE_SAVED, RACE_FAILED, RACE_KILLED, RACE_OTHER };

RaceOutcome race_outcome(int status, const std::string &out) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return RACE_KILLED;
    if (!WIFEXITED(status)) return RACE_OTHER;
    if (WEXITSTATUS(status) == 0 && out.find("Thank you for playing.") != std::string::npos)
        return RACE_SAVED;
    return WEXITSTATUS(status) == EXIT_STATUS_INPUT_ENDED ? RACE_FAILED : RACE_OTHER;
}

// The slot after a race may hold only a whole record that some save put there: the saved game's when
// the other failed, either one when both saved, or, for a game killed part-way, that game's (its rename
// may have come last) besides the other's, or the old record when nothing was saved.
bool race_slot_is_right(RaceOutcome a, RaceOutcome b, const Bytes &slot, const Bytes &old_slot,
                        const Bytes &a_record, const Bytes &b_record) {
    bool is_a = slot == a_record, is_b = slot == b_record, is_old = slot == old_slot;
    if (a == RACE_SAVED && b == RACE_SAVED) return is_a || is_b;
    if (a == RACE_SAVED) return is_a || (b == RACE_KILLED && is_b);
    if (b == RACE_SAVED) return is_b || (a == RACE_KILLED && is_a);
    return is_old || (a == RACE_KILLED && is_a) || (b == RACE_KILLED && is_b);
}

// The record a game saves: what it dumps at its end, before the end was marked in it.
Bytes saved_record(const GameDir &dir, const std::string &script, uint32_t clock) {
    RunResult alone = dir.run(script, clock);
    EXPECT_EQ(alone.status, 0) << alone.err;
    Bytes record = alone.record;
    if (record.size() == RECORD_SIZE) record[offsetof(GameRecord, game_over)] = 0;
    return record;
}

TEST(SaveFaultsInProcesses, TwoGamesSavingIntoOneSlotAtOnce) {
    const int RACES = 100, KILLED_RACES = 100;
    const std::string scripts[2] = {castle_save("A"), castle_save("B")};
    const uint32_t clocks[2] = {11, 22};
    GameDir dir;
    const auto started = std::chrono::steady_clock::now();
    const Bytes records[2] = {saved_record(dir, scripts[0], clocks[0]),
                              saved_record(dir, scripts[1], clocks[1])};
    // How long one game takes here, so that the kills fall before, during and after the saves.
    const auto both = std::chrono::steady_clock::now() - started;
    const long run_us =
        static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(both).count() / 2);
    ASSERT_EQ(records[0].size(), static_cast<size_t>(RECORD_SIZE));
    ASSERT_NE(records[0], records[1]);
    for (int i = 0; i < 2; i++)
        write_file(dir.file(i == 0 ? "A.keys" : "B.keys"), Bytes(scripts[i].begin(), scripts[i].end()));
    GameRecord old_game = player_test_record();
    const Bytes old_slot = record_bytes(old_game);

    std::mt19937 random(20011204);
    int counts[2][4] = {};
    for (int race = 0; race < RACES + KILLED_RACES; race++) {
        bool killing = race >= RACES;
        write_file(dir.file("DURNAK3.DAT"), old_slot);
        int gate[2];
        ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0); // the games hold only the reading end, as their input
        pid_t games[2] = {start_game(dir, "A", clocks[0], gate[0]), start_game(dir, "B", clocks[1], gate[0])};
        close(gate[0]);
        close(gate[1]); // both go
        ASSERT_TRUE(games[0] > 0 && games[1] > 0);
        int statuses[2];
        if (killing) {
            // One of them, at some moment of its run, most often around its save.
            int victim = race % 2;
            usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, run_us * 3 / 2)(random)));
            kill(games[victim], SIGKILL);
        }
        for (int i = 0; i < 2; i++)
            statuses[i] = wait_for(games[i]);
        RaceOutcome a = race_outcome(statuses[0], read_text(dir.file("A.out")));
        RaceOutcome b = race_outcome(statuses[1], read_text(dir.file("B.out")));
        ASSERT_NE(a, RACE_OTHER) << "race " << race << ", status " << statuses[0];
        ASSERT_NE(b, RACE_OTHER) << "race " << race << ", status " << statuses[1];
        counts[killing][a]++;
        counts[killing][b]++;
        const Bytes slot = read_file(dir.file("DURNAK3.DAT"));
        ASSERT_TRUE(race_slot_is_right(a, b, slot, old_slot, records[0], records[1]))
            << "race " << race << ": outcomes " << a << " and " << b << ", slot of " << slot.size()
            << " bytes: "
            << (slot == records[0]   ? "A"
                : slot == records[1] ? "B"
                : slot == old_slot   ? "old"
                                     : "neither");
        // A game that was not killed leaves no temporary file.
        for (const std::string &name : slot_temp_files("DURNAK3.DAT", dir.path()))
            ASSERT_TRUE((a == RACE_KILLED && name == "DURNAK3.DAT." + std::to_string(games[0]) + ".tmp") ||
                        (b == RACE_KILLED && name == "DURNAK3.DAT." + std::to_string(games[1]) + ".tmp"))
                << "race " << race << ": " << name;
    }
    // Without a kill, nothing can make a save fail here.
    EXPECT_EQ(counts[0][RACE_SAVED], 2 * RACES);
    // Some kills came before a game's end, and a game that was not killed always saved.
    EXPECT_GT(counts[1][RACE_KILLED], 0);
    EXPECT_EQ(counts[1][RACE_SAVED] + counts[1][RACE_KILLED], 2 * KILLED_RACES);

    // A later save clears every temporary file that the killed games left.
    RunResult later = dir.run(castle_save("C"), 33);
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_TRUE(slot_temp_files("DURNAK3.DAT", dir.path()).empty());
}

} // namespace
