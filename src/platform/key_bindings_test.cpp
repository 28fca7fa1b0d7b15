// The key bindings: what a file of them says, and where each applies.
#include "platform/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Besides the letters this covers a comment, a blank line, spaces around a binding, no spaces at
// the equals sign, and a named key on both sides.
const char VI_SET[] = "# the vi keys\n"
                      "h = 4\nj = 2\nk = 8\nl = 6\ny = 7\nu = 9\nb = 1\nn = 3\n"
                      "\n"
                      "  . = 5  \n"
                      "x=F3\n"
                      "F2 = F1\n";

TEST(KeyBindings, AFileOfBindingsSaysWhatEachKeyStandsFor) {
    std::vector<std::string> faults;
    KeyBindings vi = key_bindings_parse(VI_SET, &faults);
    EXPECT_TRUE(faults.empty());
    // Eight letters, then '.', x and F2; the later checks rely on these places, 8, 9 and 10.
    ASSERT_EQ(vi.bindings.size(), 11u);
    EXPECT_EQ(vi.bindings[0].key, 'H') << "letters arrive upper-cased";
    EXPECT_EQ(vi.bindings[0].game_key, '4');
    EXPECT_EQ(vi.bindings[8].key, '.');
    EXPECT_EQ(vi.bindings[8].game_key, '5');
    EXPECT_EQ(vi.bindings[9].game_key, HW_KEY_F3);
    EXPECT_EQ(vi.bindings[10].key, HW_KEY_F2);
    EXPECT_EQ(vi.bindings[10].game_key, HW_KEY_F1);
}

TEST(KeyBindings, EachFaultyLineIsNamedOnceAndLeftOut) {
    // "F4" has no code at all, while "UP" has one that the game's keys do not include; both end in
    // the same fault. "h = " is trimmed to "h =", which leaves an empty game key.
    const struct {
        const char *line;
        const char *why;
    } cases[] = {
        {"h 4", "line 2: it should read KEY = GAME_KEY"},
        {"hj = 4", "line 2: no key is called \"hj\""},
        {"h = F4", "line 2: \"F4\" is none of the game's keys"},
        {"h = UP", "line 2: \"UP\" is none of the game's keys"},
        {"h = ", "line 2: \"\" is none of the game's keys"},
        {"k = 2", "line 2: \"k\" is bound already"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> faults;
        KeyBindings bindings = key_bindings_parse(std::string("k = 8\n") + c.line + "\nl = 6\n", &faults);
        ASSERT_EQ(faults.size(), 1u);
        // rfind from position 0 can match only at the start, so this compares a prefix; the
        // message for a wrong game key goes on with the list of allowed ones.
        EXPECT_EQ(faults[0].rfind(c.why, 0), 0u) << faults[0];
        ASSERT_EQ(bindings.bindings.size(), 2u) << "the good lines around it still bind";
        EXPECT_EQ(bindings.bindings[1].key, 'L');
    }
}

TEST(KeyBindings, ABindingAppliesOnlyWhereItCannotChangeTheRules) {
    std::vector<std::string> faults;
    KeyBindings vi = key_bindings_parse(VI_SET, &faults);
    // The only wait here that takes moves, so the only one where H becomes 4.
    const HwWait turn = {"5EQ", false, HW_OVERLAY_HELP, true};
    // Y and N are bound to 7 and 3 in the set, yet must reach a question as its answers.
    const HwWait question = {"YN", false, HW_OVERLAY_HELP, false};
    const HwWait name = {nullptr, false, HW_OVERLAY_HELP, false};
    // H, B and L are bound too, but here they are answers. Being timed, this wait also keeps X
    // from becoming F3.
    const HwWait strike = {"HBLS", true, 0, false};
    const struct {
        const char *where;
        HwWait wait;
        int key, reaches;
    } cases[] = {
        {"a move at the turn prompt", turn, 'H', '4'},
        {"a wait at the turn prompt", turn, '.', '5'},
        {"a look at the turn prompt", turn, 'X', HW_KEY_F3},
        {"the help bound to F2", turn, HW_KEY_F2, HW_KEY_F1},
        {"an unbound key", turn, 'E', 'E'},
        {"Y at a question", question, 'Y', 'Y'},
        {"N at a question", question, 'N', 'N'},
        {"the look at a question", question, 'X', HW_KEY_F3},
        {"a letter of the name", name, 'H', 'H'},
        {"H in a fight", strike, 'H', 'H'},
        {"B in a fight", strike, 'B', 'B'},
        {"L in a fight", strike, 'L', 'L'},
        {"no look at a timed question", strike, 'X', 'X'},
        {"F2 itself at a timed question", strike, HW_KEY_F2, HW_KEY_F2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(key_bindings_apply(vi, c.key, c.wait), c.reaches);
    }
}

} // namespace
