// Reading the 32-bit numbers of the command lines.
#include "platform/number_arg.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

// Picks the base from a 0x prefix, lets strtoull parse the rest, and writes *value only on
// success.
bool number_arg_u32(const char *text, uint32_t *value) {
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *digits = hex ? text + 2 : text;
    // strtoull itself would skip blanks and take a sign, so "-1" has to fail here.
    if (!std::isxdigit(static_cast<unsigned char>(*digits))) return false;
    char *end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(digits, &end, hex ? 16 : 10);
    if (errno || *end || n > 0xffffffffULL) return false;
    *value = static_cast<uint32_t>(n);
    return true;
}
