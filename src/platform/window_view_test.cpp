// The windows' rules without a display: the view chosen for each space (the player's choice, else the
// space's default; whole factors only where asked; a window smaller than asked still whole), the
// window's size, F10 kept in the view's file for the next game, and the keys a window keeps.
#include "platform/window_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The view's file in a configuration home of the test's own; the process's own home comes back after.
class WindowViewTest : public testing::Test {
  protected:
    std::string dir, saved_config;
    bool had_config = false;
    void SetUp() override {
        if (const char *value = std::getenv("XDG_CONFIG_HOME")) had_config = true, saved_config = value;
        char pattern[] = "/tmp/durnak-window-view-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
        if (had_config)
            setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    std::string view_file() const {
        std::ifstream in(dir + "/durnak/view.conf");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

struct ViewCase {
    const char *what;
    int desktop_w, desktop_h; // 0 x 0: unknown
    bool window_mode;
    int w, h;
    bool whole_only;
    ScaleMode want_mode, want_wanted;
    int want_factor, want_width, want_height, want_x, want_y;
};

TEST_F(WindowViewTest, ChoosesTheSpacesDefaultViewWhereThePlayerHasNoChoice) {
    const ViewCase cases[] = {
        {"full screen filled at a whole factor", 1920, 1080, false, 1920, 1080, false, SCALE_WHOLE,
         SCALE_WHOLE, 2, 1280, 960, 320, 60},
        {"full screen a whole factor would leave mostly empty", 1366, 768, false, 1366, 768, false,
         SCALE_SHARP, SCALE_SHARP, 0, 1024, 768, 171, 0},
        {"an 8-bit screen, which cannot show the blends", 1366, 768, false, 1366, 768, true, SCALE_WHOLE,
         SCALE_SHARP, 1, 640, 480, 363, 144},
        {"a window, in the room the desktop leaves it", 1920, 1080, true, 1280, 960, false, SCALE_WHOLE,
         SCALE_WHOLE, 2, 1280, 960, 0, 0},
        {"a window made smaller than asked", 1920, 1080, true, 1000, 700, false, SCALE_WHOLE, SCALE_WHOLE, 1,
         640, 480, 180, 110},
        {"a window on a desktop of unknown size", 0, 0, true, 640, 480, false, SCALE_WHOLE, SCALE_WHOLE, 1,
         640, 480, 0, 0},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.what);
        WindowView state;
        window_view_start(&state);
        ASSERT_FALSE(state.chosen);
        state.desktop_w = c.desktop_w;
        state.desktop_h = c.desktop_h;
        ScaleView view;
        window_view_choose(&state, &view, c.window_mode, c.w, c.h, c.whole_only);
        EXPECT_EQ(view.mode, c.want_mode);
        EXPECT_EQ(state.wanted, c.want_wanted);
        EXPECT_EQ(view.factor, c.want_factor);
        EXPECT_EQ(view.width, c.want_width);
        EXPECT_EQ(view.height, c.want_height);
        EXPECT_EQ(view.x, c.want_x);
        EXPECT_EQ(view.y, c.want_y);
    }
}

// The window asks for what its view takes in the room the desktop leaves: on 1366x768 that room is
// 1230x692, where sharp fit is 922x692 (the width rounded down); whole factors only, the picture's own
// size.
TEST_F(WindowViewTest, TheWindowAsksForTheSizeOfItsView) {
    WindowView state;
    window_view_start(&state);
    int w = 0, h = 0;
    window_view_window_size(&state, false, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    state.desktop_w = 1366;
    state.desktop_h = 768;
    window_view_window_size(&state, false, &w, &h);
    EXPECT_EQ(h, 692);
    EXPECT_EQ(w, 922);
    EXPECT_EQ(state.wanted, SCALE_SHARP);
    window_view_window_size(&state, true, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

// F10 turns from the view the last space wanted, and the choice holds in every space from then on and
// in the next game, through the file.
TEST_F(WindowViewTest, F10ChoosesTheOtherViewForEverySpaceAndTheNextGame) {
    WindowView state;
    window_view_start(&state);
    state.desktop_w = 1366;
    state.desktop_h = 768;
    ScaleView view;
    window_view_choose(&state, &view, false, 1366, 768, false);
    ASSERT_EQ(view.mode, SCALE_SHARP);
    window_view_switch(&state);
    EXPECT_EQ(view_file(), "# The Durnak's view, switched with F10.\nscaling=whole\n");
    window_view_choose(&state, &view, false, 1366, 768, false);
    EXPECT_EQ(view.mode, SCALE_WHOLE);
    EXPECT_EQ(view.factor, 1);

    WindowView next_game;
    window_view_start(&next_game);
    EXPECT_TRUE(next_game.chosen);
    EXPECT_EQ(next_game.choice, SCALE_WHOLE);
    // On 1920x1080 the default is whole too; F10 from there is sharp fit, kept as well.
    window_view_choose(&next_game, &view, false, 1920, 1080, false);
    window_view_switch(&next_game);
    window_view_choose(&next_game, &view, false, 1920, 1080, false);
    EXPECT_EQ(view.mode, SCALE_SHARP);
    EXPECT_EQ(view.height, 1080);
    EXPECT_EQ(view_file(), "# The Durnak's view, switched with F10.\nscaling=sharp\n");
}

TEST(WindowKeys, TheWindowsOwnKeysAndAltF4) {
    const struct {
        WindowKey key;
        bool alt;
        WindowAction want;
    } cases[] = {
        {WINDOW_KEY_F11, false, WINDOW_ACTION_MODE},  {WINDOW_KEY_F11, true, WINDOW_ACTION_MODE},
        {WINDOW_KEY_ENTER, true, WINDOW_ACTION_MODE}, {WINDOW_KEY_ENTER, false, WINDOW_ACTION_NONE},
        {WINDOW_KEY_F10, false, WINDOW_ACTION_VIEW},  {WINDOW_KEY_F4, true, WINDOW_ACTION_CLOSE},
        {WINDOW_KEY_F4, false, WINDOW_ACTION_NONE},   {WINDOW_KEY_OTHER, true, WINDOW_ACTION_NONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.alt ? " with Alt" : ""));
        EXPECT_EQ(window_key_action(c.key, c.alt), c.want);
    }
}

// The title with an aside and without, with the dash a library can show, and cut short only between
// characters: "×" is two bytes, "—" three.
TEST(WindowTitle, TheAsideFollowsTheNameAndIsCutOnlyBetweenCharacters) {
    const struct {
        const char *aside;
        bool latin1;
        size_t size;
        const char *want;
    } cases[] = {
        {"", false, 64, "The Durnak"},
        {"", true, 64, "The Durnak"},
        {"replay, 2\u00d7 speed, paused", false, 64, "The Durnak \u2014 replay, 2\u00d7 speed, paused"},
        {"replay, 2\u00d7 speed, paused", true, 64, "The Durnak - replay, 2\u00d7 speed, paused"},
        {"replay, 2\u00d7 speed", false, 27, "The Durnak \u2014 replay, 2\u00d7"},
        {"replay, 2\u00d7 speed", false, 26, "The Durnak \u2014 replay, 2"},
        {"replay", false, 14, "The Durnak "},
        {"replay", false, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.aside << "\" in " << c.size << " bytes" << (c.latin1 ? ", Latin-1" : ""));
        char title[64];
        window_title(c.aside, c.latin1, title, c.size);
        EXPECT_STREQ(title, c.want);
    }
}

} // namespace
