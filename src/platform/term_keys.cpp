// The terminal's key sequences: the keypad's keys and the cursor keys by the bytes they send.
#include "platform/term_keys.h"

#include <cstdlib>
#include <cstring>

#include "platform/hw.h"

namespace {

// The keypad in the application mode that curses asks terminals for: its keys by the last byte of
// their ESC O sequence, digits as on the keypad, Enter and the operators.
int term_keypad_key(int final_byte) {
    if (final_byte >= 'p' && final_byte <= 'y') return '0' + (final_byte - 'p');
    switch (final_byte) {
    case 'M': return HW_KEY_ENTER;
    case 'X': return '=';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return 0;
    }
}

// The cursor keys and F1-F3 by the last byte of their sequence; E and G are the keypad's middle key where
// it is not a digit.
int term_cursor_key(int final_byte) {
    switch (final_byte) {
    case 'P': return HW_KEY_F1;
    case 'Q': return HW_KEY_F2;
    case 'R': return HW_KEY_F3;
    case 'A': return HW_KEY_UP;
    case 'B': return HW_KEY_DOWN;
    case 'C': return HW_KEY_RIGHT;
    case 'D': return HW_KEY_LEFT;
    case 'H': return HW_KEY_HOME;
    case 'F': return HW_KEY_END;
    case 'E':
    case 'G': return '5';
    default: return 0;
    }
}

// ESC [ n ~, the editing keys of the VT220 family, and F1-F3 as rxvt sends them.
int term_numbered_key(long number) {
    switch (number) {
    case 11: return HW_KEY_F1;
    case 12: return HW_KEY_F2;
    case 13: return HW_KEY_F3;
    case 1:
    case 7: return HW_KEY_HOME;
    case 4:
    case 8: return HW_KEY_END;
    case 5: return HW_KEY_PGUP;
    case 6: return HW_KEY_PGDN;
    default: return 0;
    }
}

} // namespace

int term_sequence_key(const char *text) {
    size_t length = std::strlen(text);
    if (length == 2 && text[0] == 'O') {
        int key = term_keypad_key(text[1]);
        return key != 0 ? key : term_cursor_key(text[1]);
    }
    if (length < 2 || text[0] != '[') return 0;
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (length == 3 && text[1] == '[')
        return text[2] == 'A' ? HW_KEY_F1 : text[2] == 'B' ? HW_KEY_F2 : text[2] == 'C' ? HW_KEY_F3 : 0;
    int final_byte = text[length - 1];
    return final_byte == '~' ? term_numbered_key(std::strtol(text + 1, nullptr, 10))
                             : term_cursor_key(final_byte);
}
