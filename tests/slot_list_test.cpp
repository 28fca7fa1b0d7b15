// The save slots at a glance: a folder with a good game, empty slots, damaged ones and a FIFO, as the
// help lists it and as `durnak --slots` prints it, and nothing in the folder touched by the reading.
#include "game/slot_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/player.h"
#include "tests/runner.h"

namespace {

// Every entry of the folder with its size and time of change, to see that nothing was written.
std::map<std::string, std::pair<long long, long long>> folder_state(const std::string &path) {
    std::map<std::string, std::pair<long long, long long>> state;
    DIR *dir = opendir(path.c_str());
    if (!dir) return state;
    while (dirent *entry = readdir(dir)) {
        struct stat info;
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // lstat reads the entry without opening it, so the FIFO cannot block here. Seconds and
        // nanoseconds are joined into one number, which shows a rewrite even when the size stays
        // the same.
        if (lstat((path + "/" + name).c_str(), &info) == 0)
            state[name] = {static_cast<long long>(info.st_size),
                           static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    closedir(dir);
    return state;
}

// Builds the folder that both tests read, the remaining slots being left without a file. The
// checks are EXPECT because ASSERT returns from the function on failure, which a constructor does
// not allow.
struct SlotFolder {
    GameDir dir;
    SlotFolder() {
        // A game saved in slot 3: Aldo the Warrior leaves at the first castle after two turns.
        EXPECT_EQ(dir.run("SPACE N A l d o ENTER 4 6 4 Y 3").status, 0);
        // tm counts years from 1900 and months from 0, so 126, 0 and 2 mean 2 January 2026. timegm
        // takes the fields as UTC, which is why both tests list with TZ set to UTC and expect
        // 03:04.
        struct tm when = {};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 0;
        when.tm_mday = 2;
        when.tm_hour = 3;
        when.tm_min = 4;
        struct timeval times[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
        EXPECT_EQ(utimes(dir.file("DURNAK3.DAT").c_str(), times), 0);
        write_file(dir.file("DURNAK1.DAT"), std::vector<uint8_t>(16, 7));             // cut short
        write_file(dir.file("DURNAK5.DAT"), std::vector<uint8_t>(RECORD_SIZE, 0xA5)); // fails the check
        // Opening a FIFO for reading normally waits for a writer, so a listing that did this for
        // slot 7 would hang.
        EXPECT_EQ(mkfifo(dir.file("DURNAK7.DAT").c_str(), 0644), 0);                  // no writer ever
        EXPECT_EQ(mkdir(dir.file("DURNAK8.DAT").c_str(), 0755), 0);
    }
};

// The slots' lines, a blank one between two slots.
const char *const EXPECTED[] = {
    "0  empty",
    "",
    "1  cannot be used",
    "",
    "2  empty",
    "",
    "3  Aldo the Warrior",
    "   Treasure 0  Exp 5  Turns 2",
    "   saved 2026-01-02 03:04",
    "",
    "4  empty",
    "",
    "5  cannot be used",
    "",
    "6  empty",
    "",
    "7  cannot be used",
    "",
    "8  cannot be used",
    "",
    "9  empty",
};

} // namespace

TEST(SlotList, GoodEmptyDamagedAndFifoSlotsAndNothingWritten) {
    SlotFolder folder;
    auto before = folder_state(folder.dir.path());
    char *was = getcwd(nullptr, 0);
    const char *tz = std::getenv("TZ");
    std::string old_tz = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_EQ(chdir(folder.dir.path().c_str()), 0);
    std::vector<std::string> lines;
    for (int slot = 0; slot < SLOT_COUNT; slot++) {
        if (slot > 0) lines.push_back("");
        for (const std::string &line : slot_list_lines(slot)) {
            EXPECT_LE(line.size(), static_cast<size_t>(SLOT_LIST_WIDTH));
            lines.push_back(line);
        }
    }
    EXPECT_EQ(chdir(was), 0);
    std::free(was);
    if (tz)
        setenv("TZ", old_tz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(lines, std::vector<std::string>(std::begin(EXPECTED), std::end(EXPECTED)));
    EXPECT_EQ(folder_state(folder.dir.path()), before) << "the list is read, nothing is written";
}

TEST(SlotList, TheGameListsTheSlotsAndTakesMinusHForHelp) {
#ifndef DURNAK_WINDOW_GAME
    GTEST_SKIP() << "the game durnak is not part of this build";
#else
    SlotFolder folder;
    // The output files need a folder of their own: in the slot folder they would show up as a
    // change.
    GameDir outputs;
    auto before = folder_state(folder.dir.path());
    auto run = [&](const std::string &option, const char *out) {
        std::string command = "cd '" + folder.dir.path() + "' && TZ=UTC '" + DURNAK_WINDOW_GAME + "' " +
                              option + " >'" + outputs.file(out) + "' 2>'" + outputs.file("stderr.txt") +
                              "' </dev/null";
        int raw = std::system(command.c_str());
        // A shell that did not exit normally gives -1, which cannot pass for status 0.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    ASSERT_EQ(run("--slots", "slots.txt"), 0);
    std::string expected = "The save slots in " + folder.dir.path() + ":\n";
    for (const char *line : EXPECTED)
        expected += std::string(line) + "\n";
    EXPECT_EQ(read_text(outputs.file("slots.txt")), expected);
    EXPECT_EQ(folder_state(folder.dir.path()), before) << "the list is read, nothing is written";

    ASSERT_EQ(run("-h", "short.txt"), 0);
    ASSERT_EQ(run("--help", "long.txt"), 0);
    std::string help = read_text(outputs.file("long.txt"));
    EXPECT_EQ(read_text(outputs.file("short.txt")), help);
    for (const char *said : {"--slots", "F1", "F11", "arrows", "Saving happens"})
        EXPECT_NE(help.find(said), std::string::npos) << said;
#endif
}

// A slot that passes the load check may hold any byte in its name and class: `durnak --slots` prints
// each that is not printable as '?', as the page does, so that none sets the terminal's title, clears
// its screen or starts a sequence (the C1 byte 0x9B).
TEST(SlotList, TheGameListsACraftedSlotsNameWithNoByteATerminalWouldActOn) {
#ifndef DURNAK_WINDOW_GAME
    GTEST_SKIP() << "the game durnak is not part of this build";
#else
    GameDir dir;
    ASSERT_EQ(dir.run("SPACE N A l d o ENTER 4 6 4 Y 3").status, 0);
    std::vector<uint8_t> slot = read_file(dir.file("DURNAK3.DAT"));
    ASSERT_EQ(slot.size(), static_cast<size_t>(RECORD_SIZE));
    GameRecord record;
    std::memcpy(&record, slot.data(), sizeof record);
    std::strcpy(record.name, "\x1b]0;x\a\x1b[2J");
    std::strcpy(record.class_name, "W\x9b\x7f");
    ASSERT_TRUE(player_record_is_valid(&record)) << "the load check takes it";
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&record);
    write_file(dir.file("DURNAK3.DAT"), std::vector<uint8_t>(bytes, bytes + sizeof record));
    std::string command =
        "cd '" + dir.path() + "' && '" + DURNAK_WINDOW_GAME + "' --slots >slots.txt </dev/null";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    std::string listed = read_text(dir.file("slots.txt"));
    EXPECT_NE(listed.find("3  ?]0;x??[2J the W??"), std::string::npos) << listed;
    for (char byte : listed)
        EXPECT_TRUE(byte == '\n' || (byte >= ' ' && byte <= '~')) << "a raw byte " << int(byte);
#endif
}
