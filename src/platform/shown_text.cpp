// Bytes from a file shown on a terminal or in a message.
#include "platform/shown_text.h"

#include <cstdio>

static bool shown_is_printable(unsigned char byte) {
    return byte >= ' ' && byte <= '~';
}

std::string shown_printable(std::string text) {
    for (char &byte : text)
        if (!shown_is_printable(static_cast<unsigned char>(byte))) byte = '?';
    return text;
}

std::string shown_quoted(const std::string &text, size_t limit) {
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size() && i < limit; i++) {
        char byte = text[i];
        // Unsigned, so that where char is signed byte 0x9B prints as \x9B and not from a
        // sign-extended value.
        unsigned char code = static_cast<unsigned char>(byte);
        if (byte == '\r') {
            quoted += "\\r";
        } else if (byte == '\n') {
            quoted += "\\n";
        } else if (byte == '\t') {
            quoted += "\\t";
        } else if (byte == '\\' || byte == '"') {
            // Both are printable, so this case must precede the plain one.
            quoted += '\\';
            quoted += byte;
        } else if (shown_is_printable(code)) {
            quoted += byte;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", code);
            quoted += hex;
        }
    }
    // The limit counts source bytes, not escaped ones: "abcdef" at 3 gives "abc...".
    return quoted + (text.size() > limit ? "...\"" : "\"");
}
