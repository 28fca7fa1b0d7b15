// The panel's whole numbers, printed by hand.
#include "game/player_panel_number.h"

#include <cstring>

#include "io/io.h"

static const char MODULE_NAME[] = "player";

// The digits of value, from the last, into the end of digits; returns where they start.
static char *player_digits(unsigned long magnitude, char *end) {
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

void player_print_whole(char *text, size_t size, const char *format, std::initializer_list<long> values) {
    IO_CHECK(text && size > 0 && format, MODULE_NAME);
    const long *value = values.begin();
    size_t at = 0;
    auto put = [&](const char *from, size_t count) {
        IO_CHECK(at + count < size, MODULE_NAME);
        std::memcpy(text + at, from, count);
        at += count;
    };
    for (const char *f = format; *f; f++) {
        if (*f != '%') {
            put(f, 1);
            continue;
        }
        bool left = *++f == '-';
        if (left) f++;
        size_t width = 0;
        for (; *f >= '0' && *f <= '9'; f++)
            width = width * 10 + static_cast<size_t>(*f - '0');
        if (*f == 'l') f++;
        IO_CHECK(*f == 'd' && left == (width > 0) && value != values.end(), MODULE_NAME);
        // The magnitude in unsigned arithmetic, which holds that of the most negative value too.
        unsigned long magnitude =
            *value < 0 ? 0ul - static_cast<unsigned long>(*value) : static_cast<unsigned long>(*value);
        char digits[24], *end = digits + sizeof digits, *start = player_digits(magnitude, end);
        if (*value++ < 0) *--start = '-';
        size_t length = static_cast<size_t>(end - start);
        put(start, length);
        for (; length < width; length++)
            put(" ", 1);
    }
    IO_CHECK(value == values.end(), MODULE_NAME);
    text[at] = 0;
}
