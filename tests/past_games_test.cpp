// Tests of the past games: a recordings directory read as `durnak --games` reads it, each file replayed
// in this process to how its game ended, damaged and foreign files said as such without stopping the
// list, and the five best by rating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/past_games.h"
#include "game/player.h"
#include "platform/data_dir.h"
#include "tests/runner.h"

namespace {

const std::string CATALOGUE = std::string(DURNAK_SOURCE_DIR) + "/tests/recordings/";

std::string with_line_replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

void write_text(const std::string &path, const std::string &text) {
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(PastGames, EachRecordingByHowItEndedAndTheBest) {
    GameDir dir;
    const std::string woods = read_text(CATALOGUE + "woods-castle-save-new.rec");
    struct Case {
        const char *name; // dated as the recordings directory names them
        std::string text;
        const char *ended; // "" : cannot be read
    } cases[] = {
        {"2026-12-21_07-10-00_A.durnak-rec", woods, "saved into slot 0"},
        {"2026-12-21_07-11-00_B.durnak-rec", read_text(CATALOGUE + "five-places-death.rec"), "died "},
        {"2026-12-21_07-12-00_C.durnak-rec", read_text(CATALOGUE + "quit-loaded.rec"), "quit without saving"},
        {"2026-12-21_07-13-00_D.durnak-rec", read_text(CATALOGUE + "lair-amulet.rec"),
         "stopped before its end"},
        {"2026-12-21_07-14-00_E.durnak-rec", "durnak-recording 1\nbuild x\nkey ??? 0\n", ""},
        {"2026-12-21_07-15-00_F.durnak-rec", std::string("\x89PNG\r\n\x1a\n", 8) + "not a recording", ""},
        // Its end line lost: the game still ends, unchecked.
        {"2026-12-21_07-16-00_G.durnak-rec", woods.substr(0, woods.rfind("end ")), "stopped before its end"},
        {"2026-12-21_07-17-00_H.durnak-rec",
         with_line_replaced(woods, "check fee85c4b9dc62a04", "check 0000000000000001"),
         "replays another way in this build"},
    };
    std::string recordings = dir.file("recordings");
    ASSERT_EQ(system(("mkdir '" + recordings + "'").c_str()), 0);
    for (const Case &c : cases)
        write_text(recordings + "/" + c.name, c.text);

    data_dir_use(DURNAK_DATA_DIR);
    std::vector<PastGame> games = past_games_read(recordings);
    ASSERT_EQ(games.size(), std::size(cases));
    std::vector<std::string> lines = past_games_lines(games);
    for (size_t i = 0; i < std::size(cases); i++) {
        // Newest first.
        const Case &c = cases[std::size(cases) - 1 - i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(games[i].file, c.name);
        const std::string &line = lines[i];
        EXPECT_EQ(line.compare(0, 18, "2026-12-21 07:" + std::string(c.name).substr(14, 2) + "  "), 0)
            << line;
        std::string says = *c.ended ? std::string(", ") + c.ended : ": cannot be read";
        EXPECT_NE(line.find(says), std::string::npos) << line;
    }

    // The figures are the replayed record's, as the runner's replay ends with it.
    RunResult run = dir.replay(CATALOGUE + "woods-castle-save-new.rec");
    ASSERT_TRUE(run.has_record());
    GameRecord record = run.game();
    const PastGame &saved = games[std::size(cases) - 1];
    EXPECT_EQ(saved.turns, record.turns);
    EXPECT_EQ(saved.treasure, record.treasure);
    EXPECT_EQ(saved.rating, player_rating(&record));
    EXPECT_NE(lines[std::size(cases) - 1].find("; turns " + std::to_string(record.turns) + ", treasure " +
                                               std::to_string(record.treasure) + ", rating " +
                                               player_rating_text(&record)),
              std::string::npos);

    // The five best: the readable games' ratings, highest first.
    auto heading = std::find(lines.begin(), lines.end(), "The five best by rating:");
    ASSERT_NE(heading, lines.end());
    ASSERT_EQ(lines.end() - heading, 1 + PAST_GAMES_BEST);
    std::vector<double> ratings;
    for (const PastGame &game : games)
        if (game.rated) ratings.push_back(game.rating);
    std::sort(ratings.rbegin(), ratings.rend());
    for (int place = 1; place <= PAST_GAMES_BEST; place++) {
        char want[32];
        std::snprintf(want, sizeof want, "%d. rating %.0f  ", place, ratings[place - 1]);
        EXPECT_EQ(heading[place].compare(0, std::strlen(want), want), 0) << heading[place];
    }
}

} // namespace
