// Past games: their recordings replayed headless one after another, and the list made of them.
#include "game/past_games.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "game/ending.h"
#include "game/main.h"
#include "game/player.h"
#include "game/slot_file.h"
#include "game/slot_replay.h"
#include "game/summary.h"
#include "io/io.h"
#include "platform/backend_headless.h"
#include "platform/hw.h"
#include "platform/recording.h"

namespace {

// Thrown by the replay's stop through the game's waits, back to the replay's caller: the program
// itself goes on.
struct ReplayStopped {
    // Tells past_game_replay why the replay stopped: 4 gets its own wording there, and other
    // values but 0 count as stopped early.
    int status;
};

// Used as the replay's on_stop, which must not return. Throwing keeps that promise and unwinds
// game_play up to the catch in past_game_replay, where the clean-up follows.
[[noreturn]] void replay_stopped(int status, const std::string &) {
    throw ReplayStopped{status};
}

// The callback takes no argument, so its answer is kept here. It has to be cleared before each
// replay, or one unchecked end would mark every later game too.
bool end_unchecked = false;
void note_end_unchecked() {
    end_unchecked = true;
}

// Reads at most size bytes, so a field filled to its last byte without a closing zero still gives
// a bounded string.
std::string field(const char *text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// "2026-12-21_07-45-03_Fred.durnak-rec" was played on 2026-12-21 at 07:45.
std::string when_of(const std::string &file) {
    // Sixteen characters reach to the end of the minutes, so the length test must come before the
    // indexing. Only the separators are looked at, not whether the rest are digits.
    if (file.size() < 16 || file[4] != '-' || file[10] != '_' || file[13] != '-') return "";
    return file.substr(0, 10) + " " + file.substr(11, 2) + ":" + file.substr(14, 2);
}

// A rating as E writes it.
std::string whole(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

std::string figures(const PastGame &game) {
    char text[96];
    std::snprintf(text, sizeof text, "turns %d, treasure %d, rating %s", game.turns, game.treasure,
                  whole(game.rating).c_str());
    return text;
}

// The same game's order in the best: higher ratings first, then the newer.
std::vector<const PastGame *> best_of(const std::vector<PastGame> &games) {
    // These point into the caller's vector and hold only while it is neither changed nor
    // destroyed.
    std::vector<const PastGame *> rated;
    for (const PastGame &game : games)
        if (game.rated) rated.push_back(&game);
    // The sort compares the full ratings, not the rounded ones shown: 12.4 comes before 12.1
    // though both read 12. Being stable, it leaves equal ratings in the order of the list, which
    // past_games_read makes newest first.
    std::stable_sort(rated.begin(), rated.end(),
                     [](const PastGame *a, const PastGame *b) { return a->rating > b->rating; });
    if (rated.size() > PAST_GAMES_BEST) rated.resize(PAST_GAMES_BEST);
    return rated;
}

std::string named(const PastGame &game) {
    return game.character.empty() ? "no character yet" : game.character;
}

} // namespace

PastGame past_game_replay(const std::string &dir, const std::string &file) {
    PastGame game;
    game.file = file;
    game.when = when_of(file);
    Recording recording;
    std::string error;
    std::string path = dir + "/" + file;
    // Returns before any shared state is taken over, so there is nothing to put back; only the
    // file name and date are filled in.
    if (!recording_read_file(path.c_str(), slot_replay_accepts, &recording, &error)) return game;
    game.readable = true;
    // Has to be read here, because the recording is moved into replay_begin below.
    bool has_end = !recording.events.empty() && recording.events.back().kind == REC_END;

    ReplayOptions options;
    options.program = "durnak";
    options.on_stop = replay_stopped;
    options.on_end_unchecked = note_end_unchecked;
    end_unchecked = false;
    // No script and no pictures: the replay's keys stand in for the headless keyboard.
    headless_load_script("", nullptr);
    headless_reset_clocks(1);
    headless_set_pixels(false);
    // From here the replay holds the selected back end, the cell grids, the recording layer and
    // the slot files, all shared by the whole process. A stop is caught below, so it too comes to
    // the lines that give them back.
    hw_select(&HEADLESS_BACKEND);
    io_reset_grids();
    replay_begin(std::move(recording), options);
    slot_file_set_ops(&SLOT_FILE_REPLAY);
    int status = 0;
    game_prepare();
    try {
        io_init();
        game_play();
    } catch (const ReplayStopped &stopped) {
        status = stopped.status;
    }
    // The record is static in the entry module, so it outlives the unwinding and a game stopped
    // halfway still gives its figures. It is null when game_play was left before a character
    // existed.
    const GameRecord *record = game_live_record();
    if (record) {
        game.character = field(record->name, sizeof record->name) + " the " +
                         field(record->class_name, sizeof record->class_name);
        game.rated = true;
        game.turns = record->turns;
        game.treasure = record->treasure;
        game.rating = player_rating(record);
    }
    // The order matters: the game's own ending is used only when the replay ran through, the
    // recording closes with REC_END and that end was checked. A recording that just breaks off is
    // told as stopped, even with status 0.
    if (status == 4)
        game.ended = "replays another way in this build";
    else if (status != 0 || !has_end || end_unchecked)
        game.ended = "stopped before its end";
    else
        game.ended = summary_how_ended(ending_now());
    // The clean-up comes after the record and the ending have been read. Putting the real slot
    // operations back matters most, or a live game started later would save through the replay's.
    recording_stop();
    io_term();
    io_reset_grids();
    slot_file_set_ops(&SLOT_FILE_REAL);
    hw_select(nullptr);
    return game;
}

std::vector<PastGame> past_games_read(const std::string &dir) {
    std::vector<std::string> files;
    // A directory that cannot be opened gives an empty list, just like one with no files.
    if (DIR *listing = opendir(dir.c_str())) {
        while (dirent *entry = readdir(listing)) {
            std::string name = entry->d_name;
            struct stat info;
            // The dot test drops "." and ".." along with hidden files. An entry that stat cannot
            // read is passed over.
            if (name[0] != '.' && stat((dir + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
                files.push_back(name);
        }
        closedir(listing);
    }
    // Sorting through reverse iterators puts the largest name first. The names start with year,
    // month and day, so text order is time order: 2026-12-21_07-45 comes before 2026-12-20_23-10.
    std::sort(files.rbegin(), files.rend());
    std::vector<PastGame> games;
    for (const std::string &file : files)
        games.push_back(past_game_replay(dir, file));
    return games;
}

std::vector<std::string> past_games_lines(const std::vector<PastGame> &games) {
    std::vector<std::string> lines;
    for (const PastGame &game : games) {
        // A name without a readable date stands in for the date itself.
        std::string when = game.when.empty() ? game.file : game.when;
        if (!game.readable) {
            lines.push_back(when + "  " + game.file + ": cannot be read");
            continue;
        }
        std::string line = when + "  " + named(game) + ", " + game.ended;
        if (game.rated) line += "; " + figures(game);
        lines.push_back(line);
    }
    std::vector<const PastGame *> best = best_of(games);
    if (!best.empty()) {
        lines.push_back("");
        lines.push_back("The five best by rating:");
    }
    int place = 1;
    for (const PastGame *game : best)
        lines.push_back(std::to_string(place++) + ". rating " + whole(game->rating) + "  " + named(*game) +
                        ", " + game->when + ", " + game->ended);
    return lines;
}

std::vector<std::string> past_games_narrow_lines(const std::vector<PastGame> &games) {
    std::vector<std::string> lines;
    // past_games_lines has no such line: with no games it returns an empty list.
    if (games.empty()) lines.push_back("No game has been recorded yet.");
    for (const PastGame &game : games) {
        std::string when = game.when.empty() ? game.file : game.when;
        if (!game.readable) {
            summary_wrap(when + " " + game.file + ": cannot be read", &lines);
            continue;
        }
        summary_wrap(when + " " + named(game), &lines);
        summary_wrap(game.ended, &lines);
        // Not wrapped: the fixed words take 26 of the 40 columns, which leaves 14 for the three
        // numbers.
        if (game.rated) lines.push_back(figures(game));
        lines.push_back("");
    }
    std::vector<const PastGame *> best = best_of(games);
    if (!best.empty()) lines.push_back("The five best by rating:");
    int place = 1;
    for (const PastGame *game : best)
        summary_wrap(std::to_string(place++) + ". " + whole(game->rating) + " " + named(*game) + ", " +
                         game->when,
                     &lines);
    return lines;
}
