// Where durnak keeps its recordings: the XDG state directory or the one under HOME, names by date, time
// and character, the newest 50 kept, and a directory that cannot be made said as such.
#include "platform/recording_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A home of its own for each test, put back as it was afterwards.
class RecordingStore : public testing::Test {
  protected:
    // The store reads the environment afresh on each call, so pointing HOME at a new temporary
    // directory is enough to redirect it; the old values are kept for TearDown.
    void SetUp() override {
        // A writable array, since mkdtemp puts the chosen name over the six X's in place.
        char pattern[] = "/tmp/durnak-store-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
        for (const char *name : {"HOME", "XDG_STATE_HOME"}) {
            const char *value = std::getenv(name);
            // An unset variable and an empty one are both saved as ""; had_ tells them apart, so
            // that TearDown can unset the first and set the second.
            saved_.push_back(value ? value : "");
            had_.push_back(value != nullptr);
        }
        setenv("HOME", dir_.c_str(), 1);
        // XDG_STATE_HOME goes before HOME in recording_store_dir, so a value left set here would
        // send the recordings outside the temporary directory.
        unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override {
        // The same order as in SetUp, as saved_ and had_ are matched to the names by index.
        const char *names[] = {"HOME", "XDG_STATE_HOME"};
        for (int i = 0; i < 2; i++)
            if (had_[i])
                setenv(names[i], saved_[i].c_str(), 1);
            else
                unsetenv(names[i]);
        if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) {
        }
    }
    // Sorted because readdir promises no order; a directory that cannot be opened gives an empty
    // list, and names beginning with a dot are left out.
    std::vector<std::string> files(const std::string &dir) const {
        std::vector<std::string> names;
        if (DIR *listing = opendir(dir.c_str())) {
            while (const dirent *entry = readdir(listing))
                if (entry->d_name[0] != '.') names.push_back(entry->d_name);
            closedir(listing);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir_;

  private:
    std::vector<std::string> saved_;
    std::vector<bool> had_;
};

} // namespace

TEST_F(RecordingStore, LivesUnderXdgStateHomeOrElseUnderHome) {
    EXPECT_EQ(recording_store_dir(), dir_ + "/.local/state/durnak/recordings");
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    EXPECT_EQ(recording_store_dir(), dir_ + "/state/durnak/recordings");
    setenv("XDG_STATE_HOME", "relative/state", 1);
    EXPECT_EQ(recording_store_dir(), dir_ + "/.local/state/durnak/recordings")
        << "a relative path is ignored";
    // An empty value does not begin with '/', so it falls through to HOME just as a relative one
    // does.
    setenv("XDG_STATE_HOME", "", 1);
    EXPECT_EQ(recording_store_dir(), dir_ + "/.local/state/durnak/recordings");
}

TEST_F(RecordingStore, ARecordingIsNamedByItsTimeAndThenByItsCharacter) {
    std::string error;
    int fd = recording_store_create(&error);
    ASSERT_GE(fd, 0) << error;
    std::string dir = recording_store_dir();
    struct stat info;
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "made private, as XDG's directories are";
    std::vector<std::string> names = files(dir);
    ASSERT_EQ(names.size(), 1u);
    // 2026-12-21_07-45-03.durnak-rec
    EXPECT_EQ(names[0].size(), 30u) << names[0];
    // The date takes 10 characters, the underscore 1 and the time 8, so the suffix of 11 begins at
    // 19 and the whole is 30.
    EXPECT_EQ(names[0].substr(19), ".durnak-rec");
    ASSERT_EQ(write(fd, "x\n", 2), 2);
    // The slash, the space and the star are dropped, leaving "Fred"; a slash that was kept would
    // make the new name a path into another directory.
    recording_store_name_character("Fr/ed *");
    std::vector<std::string> renamed = files(dir);
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0], names[0].substr(0, 19) + "_Fred.durnak-rec") << "only letters and digits kept";
    // The descriptor refers to the file and not to its name, so writing goes on after the
    // renaming.
    ASSERT_EQ(write(fd, "y\n", 2), 2);
    close(fd);
    std::ifstream in(dir + "/" + renamed[0]);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "x\ny\n") << "the file written on is the one renamed";

    // Another game begun in the same second has a name of its own.
    int second = recording_store_create(&error);
    ASSERT_GE(second, 0) << error;
    close(second);
    EXPECT_EQ(files(dir).size(), 2u);
}

// Two games begun in the same second with the same character: the first has its final name already when
// the second takes the time's name (freed by the first's renaming) and then the character's.
TEST_F(RecordingStore, ARenamingNeverReplacesAnotherGamesRecording) {
    std::string error;
    int fd = recording_store_create(&error);
    ASSERT_GE(fd, 0) << error;
    std::string dir = recording_store_dir();
    std::string stem = files(dir)[0].substr(0, 19);
    // These two hold the first names the renaming tries, _Fred and _Fred.2, so it has to go on to
    // _Fred.3.
    std::ofstream(dir + "/" + stem + "_Fred.durnak-rec") << "the other game\n";
    std::ofstream(dir + "/" + stem + "_Fred.2.durnak-rec") << "a third game\n";
    ASSERT_EQ(write(fd, "mine\n", 5), 5);
    recording_store_name_character("Fred");
    ASSERT_EQ(write(fd, "more\n", 5), 5);
    close(fd);
    // In the order files() sorts them: after "_Fred." the digits 2 and 3 come before the d of the
    // suffix.
    std::vector<std::string> want = {stem + "_Fred.2.durnak-rec", stem + "_Fred.3.durnak-rec",
                                     stem + "_Fred.durnak-rec"};
    EXPECT_EQ(files(dir), want);
    auto text = [&](const std::string &name) {
        std::ifstream in(dir + "/" + name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(text(stem + "_Fred.durnak-rec"), "the other game\n");
    EXPECT_EQ(text(stem + "_Fred.2.durnak-rec"), "a third game\n");
    EXPECT_EQ(text(stem + "_Fred.3.durnak-rec"), "mine\nmore\n") << "the file written on is the one renamed";
}

TEST_F(RecordingStore, KeepsTheNewestFiftyAndNothingElseIsTouched) {
    std::string dir = recording_store_dir();
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    // Sixty different names: days 1 to 30 give January 2 to 31, day 31 gives January 1, and days
    // 32 to 60 give February 1 to 29.
    for (int day = 1; day <= 60; day++) {
        char name[64];
        std::snprintf(name, sizeof name, "/2020-01-%02d_10-00-00_Bob.durnak-rec", day % 31 + 1);
        if (day > 31) std::snprintf(name, sizeof name, "/2020-02-%02d_10-00-00.durnak-rec", day - 31);
        std::ofstream(dir + name) << "old\n";
    }
    // Without the recordings' suffix it is neither counted nor removed.
    std::ofstream(dir + "/notes.txt") << "mine\n";
    std::string error;
    int fd = recording_store_create(&error);
    ASSERT_GE(fd, 0) << error;
    close(fd);
    std::vector<std::string> names = files(dir);
    // Of 60 recordings the pruning removes those at i = 0 to 10, where i + 50 <= 60; the 49 left,
    // the new one and notes.txt make 51.
    ASSERT_EQ(names.size(), static_cast<size_t>(RECORDING_STORE_KEEP) + 1);
    EXPECT_EQ(names.back(), "notes.txt");
    // The eleven removed are January 1 to 11.
    EXPECT_EQ(names.front(), "2020-01-12_10-00-00_Bob.durnak-rec") << "the oldest went first";
}

TEST_F(RecordingStore, ADirectoryThatCannotBeMadeIsSaid) {
    // A plain file stands where a directory is needed: mkdir on it reports EEXIST, which make_dirs
    // passes over, and the next level below it then fails.
    std::ofstream(dir_ + "/file") << "in the way\n";
    setenv("XDG_STATE_HOME", (dir_ + "/file").c_str(), 1);
    std::string error;
    EXPECT_EQ(recording_store_create(&error), -1);
    EXPECT_NE(error.find(dir_ + "/file"), std::string::npos) << error;
    // With neither variable set the directory is "", and the call fails with a message naming both
    // before it touches the file system.
    unsetenv("HOME");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(recording_store_create(&error), -1);
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}
