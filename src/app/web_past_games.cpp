// The page's past games, told through web/library.js to web/recordings.js.
#include "app/web_past_games.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/past_games.h"

extern "C" {
void web_past_games_progress(int done, int count);
void web_past_game(const char *file, const char *ended);
void web_past_games_list(const char *lines);
}

// Where web/recordings.js writes the stored recordings of the player's games.
static const char WEB_PAST_DIR[] = "/past";

void web_past_games_tell() {
    struct stat info;
    // With no folder there is nothing to replay, and the page gets no call at all, not even
    // web_past_games_list with an empty text.
    if (stat(WEB_PAST_DIR, &info) != 0 || !S_ISDIR(info.st_mode)) return;
    std::vector<PastGame> games = past_games_read(WEB_PAST_DIR, web_past_games_progress);
    std::string lines;
    for (const std::string &line : past_games_lines(games))
        lines += line + "\n";
    for (const PastGame &game : games) {
        web_past_game(game.file.c_str(), game.readable ? game.ended.c_str() : "cannot be read");
        // rmdir removes only an empty folder, so each recording is deleted here first, the
        // unreadable ones too. The list was built before this loop and does not need the files.
        unlink((std::string(WEB_PAST_DIR) + "/" + game.file).c_str());
    }
    web_past_games_list(lines.c_str());
    rmdir(WEB_PAST_DIR);
}
