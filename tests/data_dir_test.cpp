// Where the window and the terminal take their data files from: the first of the current directory,
// the installed data directory and the executable's own directory that holds either file.
#include "platform/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/runner.h"

namespace {

TEST(DataDir, CandidatesAreTheCurrentTheInstalledAndTheExecutablesDirectory) {
    EXPECT_EQ(data_dir_candidates("/opt/durnak/bin", "../share/durnak"),
              (std::vector<std::string>{"", "/opt/durnak/bin/../share/durnak", "/opt/durnak/bin"}));
    EXPECT_EQ(data_dir_candidates("/", "../share/durnak"),
              (std::vector<std::string>{"", "/../share/durnak", "/"}));
    // Where the executable cannot be found, only the current directory is left.
    EXPECT_EQ(data_dir_candidates("", "../share/durnak"), std::vector<std::string>{""});
}

TEST(DataDir, TheFirstDirectoryHoldingEitherFileSuppliesBoth) {
    struct Case {
        const char *what;
        std::vector<const char *> current, installed, beside; // the files each directory holds
        int chosen;                                           // index into the candidates, -1 for none
    };
    const Case cases[] = {
        {"both here", {"FONT.PCX", "GRAPHICS.BIN"}, {"FONT.PCX", "GRAPHICS.BIN"}, {}, 0},
        {"only the font here: no mixing", {"FONT.PCX"}, {"FONT.PCX", "GRAPHICS.BIN"}, {}, 0},
        {"only the tiles here", {"GRAPHICS.BIN"}, {"FONT.PCX", "GRAPHICS.BIN"}, {}, 0},
        {"nothing here: the installed ones",
         {"DURNAK0.DAT"},
         {"FONT.PCX", "GRAPHICS.BIN"},
         {"FONT.PCX", "GRAPHICS.BIN"},
         1},
        {"half an installation still wins", {}, {"GRAPHICS.BIN"}, {"FONT.PCX", "GRAPHICS.BIN"}, 1},
        {"a build tree: beside the executable", {}, {}, {"FONT.PCX", "GRAPHICS.BIN"}, 2},
        {"none anywhere", {}, {}, {}, -1},
    };
    for (const Case &c : cases) {
        GameDir root;
        std::vector<std::string> candidates = {root.file("here"), root.file("share/durnak"),
                                               root.file("bin")};
        mkdir(root.file("share").c_str(), 0755);
        const std::vector<const char *> *holds[] = {&c.current, &c.installed, &c.beside};
        for (int i = 0; i < 3; i++) {
            ASSERT_EQ(mkdir(candidates[i].c_str(), 0755), 0);
            for (const char *name : *holds[i])
                write_file(candidates[i] + "/" + name, {1, 2, 3}); // broken files count as well
        }
        EXPECT_EQ(data_dir_find(candidates), c.chosen < 0 ? std::string() : candidates[c.chosen]) << c.what;
    }
}

TEST(DataDir, ADirectoryOfTheFilesNameIsNotTheFile) {
    GameDir root;
    std::vector<std::string> candidates = {root.file("here"), root.file("bin")};
    ASSERT_EQ(mkdir(candidates[0].c_str(), 0755), 0);
    ASSERT_EQ(mkdir((candidates[0] + "/FONT.PCX").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(candidates[1].c_str(), 0755), 0);
    write_file(candidates[1] + "/FONT.PCX", {1});
    EXPECT_EQ(data_dir_find(candidates), candidates[1]);
}

// A link to nothing is a broken file, reported from where it is rather than passed over.
TEST(DataDir, ALinkToNothingIsABrokenFile) {
    for (const char *name : {"FONT.PCX", "GRAPHICS.BIN"}) {
        GameDir root;
        std::vector<std::string> candidates = {root.file("here"), root.file("bin")};
        ASSERT_EQ(mkdir(candidates[0].c_str(), 0755), 0);
        ASSERT_EQ(symlink(root.file("nowhere").c_str(), (candidates[0] + "/" + name).c_str()), 0);
        ASSERT_EQ(mkdir(candidates[1].c_str(), 0755), 0);
        write_file(candidates[1] + "/FONT.PCX", {1});
        write_file(candidates[1] + "/GRAPHICS.BIN", {1});
        EXPECT_EQ(data_dir_find(candidates), candidates[0]) << name;
    }
}

} // namespace
