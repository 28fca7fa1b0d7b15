// The end of a game's summary: its facts as lines of the grid's width, and the page they make.
#include "game/summary.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/message_log.h"
#include "game/player.h"
#include "io/io.h"

// Turns a finished game into text and then into a screen page. The facts are built first, each
// sentence passing through the wrapper so that it arrives as rows no wider than the grid. The page
// step then draws those rows from the top, fills what is left with the message log's tail, and
// puts the question on the bottom row. The wrapping is done before drawing because the drawing
// step cuts a row at the right edge instead of continuing it below.
const char SUMMARY_QUESTION[] = "Play again? Y/N";

// Row 1 stays blank under the title, and the row after SUMMARY_LAST_ROW stays blank above the
// question.
enum {
    SUMMARY_TITLE_ROW = 0,
    SUMMARY_FIRST_ROW = 2,
    SUMMARY_LAST_ROW = 25,
    SUMMARY_QUESTION_ROW = SCREEN_LAST_ROW
};

namespace {

// A record's text field, which need not end in a NUL.
std::string field(const char *text, size_t size) {
    return std::string(text, strnlen(text, size));
}

} // namespace

// Appends to *lines and never clears it, so one list can collect several sentences. Empty text
// adds no line at all. A double space yields an empty word, which adds one more space, so column
// gaps survive inside a line but vanish at its start.
void summary_wrap(const std::string &text, std::vector<std::string> *lines) {
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t space = text.find(' ', at);
        std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // Only words longer than a full row are cut: 67 characters give a row of 40 and a rest of
        // 27. The rest is never empty, and later words may follow it on its row.
        while (word.size() > SCREEN_COLS) {
            if (!line.empty()) lines->push_back(line);
            line.clear();
            lines->push_back(word.substr(0, SCREEN_COLS));
            word.erase(0, SCREEN_COLS);
        }
        // The 1 is the joining space, so a line may fill the row exactly.
        if (!line.empty() && line.size() + 1 + word.size() > SCREEN_COLS) {
            lines->push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines->push_back(line);
}

namespace {

std::string whole(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Clips at the right edge only; the caller must pass a row and a starting column that lie inside
// the page.
void put_text(IoOverlayPage *out, int x, int y, int colour, const std::string &text) {
    for (size_t i = 0; i < text.size() && x < SCREEN_COLS; i++, x++) {
        out->colour[y][x] = static_cast<uint8_t>(colour);
        out->glyph[y][x] = static_cast<uint8_t>(text[i]);
    }
}

// The text must be no wider than the row, or the starting column can turn negative. An odd
// remainder goes to the right: 15 characters in 40 columns start at 12.
void put_centred(IoOverlayPage *out, int y, int colour, const std::string &text) {
    put_text(out, (SCREEN_COLS - static_cast<int>(text.size())) / 2, y, colour, text);
}

} // namespace

// Gives a lower-case phrase without a full stop, and never an empty one; summary_facts relies on
// that when it capitalises the first character and adds the punctuation.
std::string summary_how_ended(const Ending &ending) {
    switch (ending.how) {
    case ENDING_DIED: return "died " + ending.place + (ending.cause.empty() ? "" : " by " + ending.cause);
    case ENDING_SAVED: return "saved into slot " + std::to_string(ending.saved_slot);
    case ENDING_QUIT: return "quit without saving";
    case ENDING_PLAYING: break;
    }
    return "still playing";
}

std::vector<std::string> summary_facts(const GameRecord *record, const Ending &ending,
                                       const SummaryNotes &notes) {
    std::vector<std::string> lines;
    if (!record) {
        summary_wrap("The game ended before a character was made.", &lines);
        return lines;
    }
    summary_wrap(field(record->name, sizeof record->name) + " the " +
                     field(record->class_name, sizeof record->class_name),
                 &lines);
    std::string how = summary_how_ended(ending);
    how[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(how[0])));
    // The slot file's path stands on lines of its own, to be read or copied whole.
    if (ending.how == ENDING_SAVED && !notes.replayed && !notes.slot_dir.empty()) {
        summary_wrap(how + ":", &lines);
        summary_wrap(notes.slot_dir + "/DURNAK" + std::to_string(ending.saved_slot) + ".DAT", &lines);
    } else {
        summary_wrap(how + ".", &lines);
    }
    // A failed save is left out when the game did end saved, since a later save then succeeded.
    if (ending.failed_slot >= 0 && ending.how != ENDING_SAVED)
        summary_wrap("The save into slot " + std::to_string(ending.failed_slot) + " failed.", &lines);
    // Pushed directly, because wrapping an empty text would add no row.
    lines.push_back("");
    summary_wrap("Turns " + std::to_string(record->turns) + "  Treasure " + std::to_string(record->treasure) +
                     "  Experience " + whole(record->experience),
                 &lines);
    summary_wrap("Rating " + player_rating_text(record), &lines);
    if (record->amulet != 0)
        summary_wrap("The Amulet of Alarian, with " + std::to_string(record->amulet_stones) +
                         " of its stones",
                     &lines);
    else
        lines.push_back("The Amulet not found");
    lines.push_back(record->helm != 0 ? "The Helm of Evanna" : "The Helm not found");
    if (!notes.more_time.empty()) summary_wrap(notes.more_time, &lines);
    if (!notes.recording.empty()) summary_wrap(notes.recording, &lines);
    return lines;
}

std::string summary_more_time(int factor) {
    if (factor == 1) return "";
    return "Played with more time to answer: " +
           (factor == 0 ? std::string("untimed.") : std::to_string(factor) + " times as long.");
}

// Counts from the log's end: with 50 messages and a count of 13 it starts at index 37. A log
// shorter than the count is returned whole.
std::vector<std::string> summary_last_messages(int count) {
    std::vector<std::string> texts;
    int total = message_log_count();
    for (int i = total > count ? total - count : 0; i < total; i++)
        texts.push_back(message_log_at(i));
    return texts;
}

void summary_page(const std::vector<std::string> &facts, IoOverlayPage *out) {
    std::memset(out->colour, COLOUR_WHITE, sizeof out->colour);
    std::memset(out->glyph, ' ', sizeof out->glyph);
    put_centred(out, SUMMARY_TITLE_ROW, COLOUR_CYAN, "The end of the game");
    int y = SUMMARY_FIRST_ROW;
    // Facts beyond the last row are dropped, so the question's row is never overwritten.
    for (const std::string &line : facts)
        if (y <= SUMMARY_LAST_ROW) put_text(out, 0, y++, COLOUR_WHITE, line);
    // The last messages fill what is left, under a heading, the newest last.
    int room = SUMMARY_LAST_ROW - y - 1;
    // y is the first free row here. With y at 11, room is 13: row 11 stays blank, the heading
    // takes 12 and the messages 13 to 25. Without room for even one message the heading is left
    // out too.
    if (room >= 1) {
        put_text(out, 0, ++y, COLOUR_GREEN, "The last messages:");
        y++;
        for (const std::string &text : summary_last_messages(room))
            put_text(out, 0, y++, COLOUR_YELLOW, text);
    }
    put_centred(out, SUMMARY_QUESTION_ROW, COLOUR_CYAN, SUMMARY_QUESTION);
}
