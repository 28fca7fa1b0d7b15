// The end of a game told: what the program shows once a game has ended (the window, the terminal, the
// page) and what `durnak --games` lists of each recorded game. Drawn over the picture like the help,
// never into the grids.
#pragma once

#include <string>
#include <vector>

#include "game/ending.h"
#include "game/record.h"
#include "io/io_overlay.h"

// What the program knows beyond the game: each "" when there is nothing to say.
struct SummaryNotes {
    std::string slot_dir;  // where the save slots are, for the saved slot's path (the native game)
    std::string recording; // why this game's recording stopped early
    std::string more_time; // that the game was played with more time to answer
    bool replayed = false; // the game is a recording's replay: nothing was saved here
};

// How the game ended, in a few words: "died in a woods by a blow of the evil Orc", "saved into slot 3",
// "quit without saving".
std::string summary_how_ended(const Ending &ending);

// The summary's facts, each line at most 40 characters: name and class, how the game ended, turns,
// treasure, experience and rating, the Amulet, its stones and the Helm, and the notes.
std::vector<std::string> summary_facts(const GameRecord *record, const Ending &ending,
                                       const SummaryNotes &notes);

// The note of a game played live with more time to answer (io_answer_time's factor: 2, 3, 5, or 0 for
// untimed); "" for the game's own time.
std::string summary_more_time(int factor);

// The newest texts of the message log, at most `count`, the newest last.
std::vector<std::string> summary_last_messages(int count);

// The summary as one page: its facts, as many of the last messages as fit, and the question.
void summary_page(const std::vector<std::string> &facts, IoOverlayPage *out);

// Words wrapped at the grid's width onto *lines; a word longer than a line (a path) is cut where the
// line ends.
void summary_wrap(const std::string &text, std::vector<std::string> *lines);

// The question the summary ends with.
extern const char SUMMARY_QUESTION[];
