// The view's file: found where the base directory rules put it, read when it says one choice, ignored
// with one line (and left alone) otherwise, written whole.
#include "platform/view_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks where the view's file is looked for, how it is read and how it is replaced, on a real
// file system with a fresh directory under /tmp for each test. SetUp points both environment
// variables into that directory before the body runs; TearDown removes it and puts the environment
// back. The tests plant a file with write or view_config_save, call the public functions, and
// compare the results, the file's bytes and the captured standard error. Without a kept choice
// 1366x768 gives sharp and 1920x1080 whole, so a kept choice is proved at the size whose default
// is the other one.
class ViewConfig : public testing::Test {
  protected:
    std::string home;
    // The process's own, put back afterwards for the tests that follow.
    std::string saved_home, saved_xdg;
    // getenv gives null for an unset variable but "" for an empty one. The flags keep the two
    // apart, so that TearDown unsets the first and sets the second to "" again.
    bool had_home = false, had_xdg = false;
    void SetUp() override {
        if (const char *value = std::getenv("HOME")) had_home = true, saved_home = value;
        if (const char *value = std::getenv("XDG_CONFIG_HOME")) had_xdg = true, saved_xdg = value;
        // mkdtemp writes the chosen name over the X's in place, so this must be a writable array,
        // and home can be taken from it only afterwards.
        char pattern[] = "/tmp/durnak-view-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        // The directory is named here but not made, so a test starts as a first run does:
        // view_config_save has to make both config and durnak.
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        std::string command = "rm -rf '" + home + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        if (had_home)
            setenv("HOME", saved_home.c_str(), 1);
        else
            unsetenv("HOME");
        if (had_xdg)
            setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Leaves out names that start with a dot, "." and ".." among them, and gives an empty list
    // when the directory cannot be opened. The order is readdir's, so a comparison with several
    // names would need sorting first.
    static std::vector<std::string> read_dir(const std::string &path) {
        std::vector<std::string> names;
        if (DIR *dir = opendir(path.c_str())) {
            while (const dirent *entry = readdir(dir))
                if (entry->d_name[0] != '.') names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }
    static std::string read(const std::string &path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The results of mkdir are ignored because a test may write several times over. The two
    // directories match view_config_path only while XDG_CONFIG_HOME is as SetUp left it.
    void write(const std::string &text) {
        mkdir((home + "/config").c_str(), 0700);
        mkdir((home + "/config/durnak").c_str(), 0700);
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the next call reads it.
        std::ofstream(view_config_path()) << text;
    }
};

TEST_F(ViewConfig, ThePathFollowsTheBaseDirectoryRules) {
    EXPECT_EQ(view_config_path(), home + "/config/durnak/view.conf");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1); // not absolute: ignored
    EXPECT_EQ(view_config_path(), home + "/.config/durnak/view.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(view_config_path(), home + "/.config/durnak/view.conf");
    unsetenv("HOME");
    EXPECT_EQ(view_config_path(), "");
    ScaleMode mode;
    testing::internal::CaptureStderr();
    // With an empty path the load fails silently, so the line looked for below comes from the
    // save.
    EXPECT_FALSE(view_config_load(&mode));
    EXPECT_FALSE(view_config_save(SCALE_SHARP));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("neither XDG_CONFIG_HOME nor HOME"),
              std::string::npos);
}

TEST_F(ViewConfig, NoFileIsNoChoiceAndTheDefaultRuleHolds) {
    ScaleMode mode;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view_config_load(&mode));
    EXPECT_EQ(view_config_mode(1366, 768), SCALE_SHARP);
    EXPECT_EQ(view_config_mode(1920, 1080), SCALE_WHOLE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct stat info;
    EXPECT_NE(stat((home + "/config/durnak").c_str(), &info), 0) << "reading made the directory";
}

TEST_F(ViewConfig, ASavedChoiceIsReadBackAndReplacesTheOther) {
    ASSERT_TRUE(view_config_save(SCALE_SHARP));
    EXPECT_EQ(view_config_mode(1920, 1080), SCALE_SHARP);
    ASSERT_TRUE(view_config_save(SCALE_WHOLE));
    EXPECT_EQ(view_config_mode(1366, 768), SCALE_WHOLE);
    struct stat info;
    ASSERT_EQ(stat((home + "/config/durnak").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A part is named view.conf, a dot and six more characters, so read_dir would list one that
    // was not renamed or removed.
    EXPECT_EQ(read_dir(home + "/config/durnak"), std::vector<std::string>{"view.conf"})
        << "a part written is left behind";
}

// A part left by a game killed while it wrote, or one being written by another game, is none of this
// game's: the choice is still kept, and the other part is left to its writer.
TEST_F(ViewConfig, APartWrittenBesideTheFileDoesNotStopTheChoiceBeingKept) {
    write("scaling=whole\n");
    ASSERT_EQ(mkdir((view_config_path() + ".new").c_str(), 0700), 0);
    ASSERT_TRUE(view_config_save(SCALE_SHARP));
    EXPECT_EQ(view_config_mode(1920, 1080), SCALE_SHARP);
    struct stat info;
    EXPECT_EQ(stat((view_config_path() + ".new").c_str(), &info), 0);
}

TEST_F(ViewConfig, AFileSayingOneChoiceIsRead) {
    // The second text has no newline at its end: its 13 characters are taken as one line, then the
    // parser's position becomes 14 and its loop ends.
    const struct {
        const char *text;
        ScaleMode mode;
    } cases[] = {
        {"scaling=sharp\n", SCALE_SHARP},
        {"scaling=whole", SCALE_WHOLE},
        {"# kept by hand\n\n  scaling = sharp \r\n\n", SCALE_SHARP},
    };
    for (const auto &c : cases) {
        write(c.text);
        // Starts as the opposite of what is expected, so that the comparison passes only if the
        // load set it.
        ScaleMode mode = c.mode == SCALE_SHARP ? SCALE_WHOLE : SCALE_SHARP;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(view_config_load(&mode)) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(ViewConfig, AMalformedFileIsIgnoredWithOneLineAndLeftAsItIs) {
    const char *texts[] = {"",
                           "# nothing else\n",
                           "scaling=big\n",
                           "zoom=sharp\n",
                           "scaling\n",
                           "scaling=sharp\nscaling=whole\n",
                           "scaling=sharp\nextra\n",
                           "palette=grey\n",
                           "scaling=sharp\nmore-time=4\n",
                           "palette=deuteranopia\npalette=default\n",
                           "\x01\x02\xff"};
    for (const char *text : texts) {
        write(text);
        ScaleMode mode = SCALE_WHOLE;
        // One capture spans both reads. The second finds the same path, fault and bytes and stays
        // quiet, while the next text differs and is reported afresh.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(view_config_load(&mode)) << text;
        EXPECT_EQ(view_config_mode(1366, 768), SCALE_SHARP) << text;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.substr(0, said.find('\n') + 1),
                  "The Durnak ignores " + view_config_path() +
                      ": it should hold lines of scaling=sharp or whole, palette=default, high-contrast or "
                      "deuteranopia, and more-time=2, 3, 5 or untimed, each once.\n")
            << text;
        // The first newline is also the last character, hence exactly one line.
        EXPECT_EQ(said.find('\n') + 1, said.size()) << "said once, though read twice: " << text;
        EXPECT_EQ(read(view_config_path()), text);
    }
    // 5000 bytes exceed the limit of 4096, so the length is reported before the text is parsed.
    write(std::string(5000, '#'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(view_config_mode(1920, 1080), SCALE_WHOLE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("far too long"), std::string::npos);
}

TEST_F(ViewConfig, WhatCannotBeReadOrWrittenIsNeverFatal) {
    // A directory where the file should be: not read, and not replaced.
    mkdir((home + "/config").c_str(), 0700);
    mkdir((home + "/config/durnak").c_str(), 0700);
    mkdir(view_config_path().c_str(), 0700);
    testing::internal::CaptureStderr();
    EXPECT_EQ(view_config_mode(1366, 768), SCALE_SHARP);
    // The part is written beside the directory, but rename cannot put a file over a directory. The
    // save's own reading is quiet, so the "ignores" line comes from the call above.
    EXPECT_FALSE(view_config_save(SCALE_WHOLE));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ignores " + view_config_path() + ": it is not a regular file."), std::string::npos);
    EXPECT_NE(said.find("could not keep the view in " + view_config_path()), std::string::npos);
    // A file where the directory should be.
    setenv("XDG_CONFIG_HOME", (home + "/config/durnak/view.conf/x").c_str(), 1);
    // rmdir needs an empty directory, which the failed save left.
    rmdir((home + "/config/durnak/view.conf").c_str());
    std::ofstream(home + "/config/durnak/view.conf") << "scaling=sharp\n";
    testing::internal::CaptureStderr();
    // mkdir on view.conf itself gives EEXIST, which is passed over; the next step, view.conf/x,
    // fails because its parent is a file.
    EXPECT_FALSE(view_config_save(SCALE_WHOLE));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Not a directory"), std::string::npos);
}

TEST_F(ViewConfig, ThePlayersOtherSettingsAreReadAndF10KeepsThem) {
    write("# kept by hand\nmore-time = untimed\npalette=high-contrast\n");
    ViewSettings settings;
    ASSERT_TRUE(view_config_read(&settings));
    EXPECT_FALSE(settings.has_scaling);
    EXPECT_TRUE(settings.has_palette);
    EXPECT_EQ(settings.palette, PALETTE_HIGH_CONTRAST);
    EXPECT_TRUE(settings.has_more_time);
    // The field's default is 1, so 0 shows that "untimed" was read.
    EXPECT_EQ(settings.more_time, 0);
    ScaleMode mode = SCALE_WHOLE;
    EXPECT_FALSE(view_config_load(&mode)) << "no view is chosen there";
    EXPECT_EQ(view_config_mode(1920, 1080), SCALE_WHOLE);

    ASSERT_TRUE(view_config_save(SCALE_SHARP));
    // The same object can be reused because each read first resets it to the defaults.
    ASSERT_TRUE(view_config_read(&settings));
    EXPECT_EQ(settings.scaling, SCALE_SHARP);
    EXPECT_EQ(settings.palette, PALETTE_HIGH_CONTRAST) << "F10 kept the palette";
    EXPECT_EQ(settings.more_time, 0) << "and the more time";
    write("scaling=whole\nmore-time=3\n");
    ASSERT_TRUE(view_config_save(SCALE_SHARP));
    // The file is written anew from the parsed settings: the view first, and no palette line since
    // none was held.
    EXPECT_EQ(read(view_config_path()),
              "# The Durnak's view, switched with F10.\nscaling=sharp\nmore-time=3\n");
}

} // namespace
