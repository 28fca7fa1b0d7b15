// The key names of recordings.
#include "platform/key_names.h"

#include <cstdio>

#include "platform/codes.h"

namespace {

// Read in both directions, by key_name and key_code, so a key added here can be written and read
// back.
const struct {
    const char *name;
    int code;
} NAMED_KEYS[] = {{"SPACE", ' '},         {"ENTER", HW_KEY_ENTER}, {"BACKSPACE", HW_KEY_BACKSPACE},
                  {"ESC", HW_KEY_ESCAPE}, {"HASH", '#'},           {"UP", HW_KEY_UP},
                  {"DOWN", HW_KEY_DOWN},  {"LEFT", HW_KEY_LEFT},   {"RIGHT", HW_KEY_RIGHT},
                  {"HOME", HW_KEY_HOME},  {"END", HW_KEY_END},     {"PGUP", HW_KEY_PGUP},
                  {"PGDN", HW_KEY_PGDN},  {"F1", HW_KEY_F1},       {"F2", HW_KEY_F2},
                  {"F3", HW_KEY_F3}};

int hex_digit(char c) {
    // Small hex letters are refused, as key_name writes capitals.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string key_name(int code) {
    // Searched before the printable characters, so '#' comes out as HASH and not as itself.
    for (const auto &key : NAMED_KEYS)
        if (key.code == code) return key.name;
    if (code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code & 255);
    return text;
}

int key_code(const std::string &name) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        // A lone '#' gives 0 because its one spelling is HASH. Taken as unsigned, a byte above 127
        // fails the range test.
        return c > ' ' && c < 127 && c != '#' ? c : 0;
    }
    for (const auto &key : NAMED_KEYS)
        if (name == key.name) return key.code;
    // Only the codes without a name of their own are written in hex, so each key has one spelling.
    if (name.size() == 4 && name[0] == '0' && name[1] == 'x') {
        int high = hex_digit(name[2]), low = hex_digit(name[3]);
        if (high < 0 || low < 0) return 0;
        int code = high * 16 + low;
        // Naming the code again must give the same text: "0x41" is 4 * 16 + 1 = 65, whose name is
        // "A", so it is refused.
        return code != 0 && key_name(code) == name ? code : 0;
    }
    return 0;
}
