// The message line: a text that stands for a while, or a prompt that stays.
#include <cstdint>
#include <cstring>

#include "game/message_log.h"
#include "game/player.h"
#include "io/io.h"

static const char MODULE_NAME[] = "player";

enum { MESSAGE_COLOUR = COLOUR_YELLOW, MESSAGE_WIDTH = 40, DELAY_UNIT_MS = 5 };

// Beyond this a wait would outlast the clock's own range; no message asks for anything near it.
enum { DELAY_MAX_UNITS = 400000000 };

void player_message(const char *text, int n) {
    IO_CHECK(text, MODULE_NAME);
    message_log_add(text);
    // Padded to the width with blanks, never cut: an overlong text goes to io_write whole, which refuses it.
    size_t length = std::strlen(text);
    if (length >= MESSAGE_WIDTH) {
        io_write(0, SCREEN_MESSAGE_ROW, MESSAGE_COLOUR, text);
    } else {
        char line[MESSAGE_WIDTH + 1];
        std::memcpy(line, text, length);
        std::memset(line + length, ' ', MESSAGE_WIDTH - length);
        line[MESSAGE_WIDTH] = 0;
        io_write(0, SCREEN_MESSAGE_ROW, MESSAGE_COLOUR, line);
    }
    player_delay(n);
    if (n > 0) {
        char blank[MESSAGE_WIDTH + 1];
        std::memset(blank, ' ', MESSAGE_WIDTH);
        blank[MESSAGE_WIDTH] = 0;
        io_write(0, SCREEN_MESSAGE_ROW, MESSAGE_COLOUR, blank);
    }
}

void player_delay(int n) {
    uint32_t units = n > 0 ? static_cast<uint32_t>(n) : 0;
    if (units > DELAY_MAX_UNITS) units = DELAY_MAX_UNITS;
    uint32_t start = static_cast<uint32_t>(io_clock());
    uint32_t wait = units * DELAY_UNIT_MS;
    // Elapsed time in unsigned arithmetic stays right when the millisecond count wraps.
    for (;;) {
        uint32_t elapsed = static_cast<uint32_t>(io_clock()) - start;
        if (elapsed >= wait) break;
        io_idle(static_cast<int32_t>(wait - elapsed));
    }
}
