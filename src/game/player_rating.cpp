// The rating called up with "E": a score from treasure, experience and turns, and the goals held.
#include <cstdio>
#include <string>

#include "game/ext_real.h"
#include "game/help.h"
#include "game/message_log.h"
#include "game/player.h"
#include "io/io.h"

static const char MODULE_NAME[] = "player";

double player_rating(const GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    // turns + 1 is taken as a real so that the largest turn count cannot overflow.
    double rating = real_pow((record->treasure / 3.0 + record->experience) * 0.067, 0.5) +
                    real_log(record->experience / real_pow(static_cast<double>(record->turns) + 1.0, 1.5));
    if (rating < 0) rating = 0;
    if (rating > 28) rating = 28;
    return rating;
}

std::string player_rating_text(const GameRecord *record) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", player_rating(record));
    return text;
}

void player_show_rating(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    io_clear_area(0, SCREEN_MESSAGE_ROW, SCREEN_COLS - 1, SCREEN_BOTTOM_ROW);
    io_write(0, SCREEN_MESSAGE_ROW, COLOUR_GREEN, "Your rating is now");
    char text[64];
    std::snprintf(text, sizeof text, "%s", player_rating_text(record).c_str());
    io_write(20, SCREEN_MESSAGE_ROW, COLOUR_YELLOW, text);
    message_log_add(std::string("Your rating is now  ") + text);

    int row = SCREEN_MESSAGE_ROW + 1;
    if (record->helm != 0) {
        io_write(0, row, COLOUR_GREEN, "You have the Helm of Evanna");
        message_log_add("You have the Helm of Evanna");
        row++;
    }
    if (record->amulet != 0) {
        io_write(0, row, COLOUR_GREEN, "Amulet Stones");
        std::snprintf(text, sizeof text, "%d", record->amulet_stones);
        io_write(20, row, COLOUR_YELLOW, text);
        message_log_add(std::string("Amulet Stones       ") + text);
    }
    io_overlay_topic_next(HELP_RATING);
    // Any key goes on: a space is offered as the one to press.
    io_get_key(" ");
    io_clear_area(0, SCREEN_MESSAGE_ROW, SCREEN_COLS - 1, SCREEN_BOTTOM_ROW);
}
