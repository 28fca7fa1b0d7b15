// The player's past games: each recording of a directory replayed headless, in this process, to learn
// its character, how it ended, its turns, treasure and rating. A recording holds only keys, clock
// readings and hashes, so the replay is the one source: there is no second store to disagree with it.
#pragma once

#include <string>
#include <vector>

struct PastGame {
    std::string file;      // the recording's name in its directory
    std::string when;      // "2026-12-21 07:45", from the name; "" when the name does not give it
    bool readable = false; // false: damaged or not a recording, and nothing else is known
    std::string character; // "Fred the Warrior"; "" when the recording stops before one was made
    std::string ended;     // as the end of the game's summary says it, or how the replay stopped
    bool rated = false;    // the game has a record: the figures below are its own
    int turns = 0, treasure = 0;
    double rating = 0;
};

// Replays one recording. It takes over the cell screen, the recording layer, the save slots and the
// selected back end while it runs, and leaves none selected: call it before a live game starts.
PastGame past_game_replay(const std::string &dir, const std::string &file);

// Every file of the directory (the recordings directory), newest first by their dated names.
std::vector<PastGame> past_games_read(const std::string &dir);

// The list as `durnak --games` prints it: a line a game, then the five best by rating.
std::vector<std::string> past_games_lines(const std::vector<PastGame> &games);

// The same for pages of 40 columns: each game in a few lines.
std::vector<std::string> past_games_narrow_lines(const std::vector<PastGame> &games);

enum { PAST_GAMES_BEST = 5 };
