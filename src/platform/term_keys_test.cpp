// The terminal's key sequences: every form of the keypad and cursor keys the game reads itself.
#include "platform/term_keys.h"

#include <gtest/gtest.h>

#include "platform/hw.h"

TEST(TermKeys, SequencesGiveTheKeysTheyStandFor) {
    static const struct {
        const char *sequence; // without its Escape
        int key;
    } CASES[] = {
        // The keypad in application mode: the digits, Enter and the operators.
        {"Op", '0'},
        {"Oq", '1'},
        {"Ou", '5'},
        {"Ov", '6'},
        {"Ow", '7'},
        {"Ox", '8'},
        {"Oy", '9'},
        {"OM", HW_KEY_ENTER},
        {"Ok", '+'},
        {"Om", '-'},
        {"Oj", '*'},
        {"Oo", '/'},
        {"On", '.'},
        // The cursor keys in application and in normal mode, with modifiers too.
        {"OA", HW_KEY_UP},
        {"OB", HW_KEY_DOWN},
        {"OC", HW_KEY_RIGHT},
        {"OD", HW_KEY_LEFT},
        {"OH", HW_KEY_HOME},
        {"OF", HW_KEY_END},
        {"[A", HW_KEY_UP},
        {"[D", HW_KEY_LEFT},
        {"[H", HW_KEY_HOME},
        {"[F", HW_KEY_END},
        {"[1;5C", HW_KEY_RIGHT},
        {"[1;2B", HW_KEY_DOWN},
        // The keypad's middle key where it is not a digit (xterm, the Linux console).
        {"OE", '5'},
        {"[E", '5'},
        {"[G", '5'},
        // The VT220 editing keys, with a modifier too.
        {"[1~", HW_KEY_HOME},
        {"[7~", HW_KEY_HOME},
        {"[4~", HW_KEY_END},
        {"[8~", HW_KEY_END},
        {"[5~", HW_KEY_PGUP},
        {"[6~", HW_KEY_PGDN},
        {"[5;5~", HW_KEY_PGUP},
        // F1, the help key, as xterm sends it (with a modifier too) and as rxvt does.
        {"OP", HW_KEY_F1},
        {"[1;2P", HW_KEY_F1},
        {"[11~", HW_KEY_F1},
        // F2 and F3, the message log and the look, both ways.
        {"OQ", HW_KEY_F2},
        {"OR", HW_KEY_F3},
        {"[12~", HW_KEY_F2},
        {"[13~", HW_KEY_F3},
        // The Linux console's F1 to F3 (not the cursor keys their last bytes name elsewhere); F4 and F5.
        {"[[A", HW_KEY_F1},
        {"[[B", HW_KEY_F2},
        {"[[C", HW_KEY_F3},
        {"[[D", 0},
        {"[[E", 0},
        // Other function keys, pasting, the mouse, Alt with a letter and overlong numbers are none of them.
        {"OS", 0},
        {"[14~", 0},
        {"[15~", 0},
        {"[2~", 0},
        {"[200~", 0},
        {"[M", 0},
        {"[Z", 0},
        {"Oz", 0},
        {"a", 0},
        {"O", 0},
        {"[", 0},
        {"", 0},
        {"Opq", 0},
        {"[99999999999999999999~", 0},
        {"[-5~", 0},
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.sequence);
        EXPECT_EQ(term_sequence_key(c.sequence), c.key);
    }
}
