// durnak --screen-reader in a pseudo-terminal, read byte for byte: plain lines with no escape sequence,
// and a player who acts on the lines alone makes a character, finds the castle, fights, saves and loads,
// in games that replay headless as the same games.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/runner.h"

namespace {

#ifdef DURNAK_WINDOW_GAME

enum { LINE_WAIT_MS = 30000 };

// The game on the far side of a pseudo-terminal, started in a game directory of its own with its home
// and XDG directories inside it.
class LinesGame {
  public:
    LinesGame(const GameDir &dir, const char *term, uint32_t seed) {
        std::string seed_text = std::to_string(seed);
        pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (chdir(dir.path().c_str()) != 0) _exit(125);
            setenv("HOME", dir.file("home").c_str(), 1);
            setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
            setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
            setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            if (term)
                setenv("TERM", term, 1);
            else
                unsetenv("TERM");
            execl(DURNAK_WINDOW_GAME, DURNAK_WINDOW_GAME, "--screen-reader", "--seed", seed_text.c_str(),
                  static_cast<char *>(nullptr));
            _exit(126);
        }
    }
    ~LinesGame() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    bool started() const { return pid_ > 0; }

    // The next whole line, without its line end; false once the game has gone quiet for too long or ended.
    bool next_line(std::string *line) {
        for (;;) {
            size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                *line = pending_.substr(0, end);
                if (!line->empty() && line->back() == '\r') line->pop_back();
                pending_.erase(0, end + 1);
                lines_.push_back(*line);
                return true;
            }
            struct pollfd in = {fd_, POLLIN, 0};
            if (poll(&in, 1, LINE_WAIT_MS) <= 0) return false;
            char buffer[4096];
            ssize_t count = read(fd_, buffer, sizeof buffer);
            if (count <= 0) return false;
            bytes_.append(buffer, static_cast<size_t>(count));
            pending_.append(buffer, static_cast<size_t>(count));
        }
    }
    // Reads lines up to the first that holds text; false if none came.
    bool until(const std::string &text, std::string *line = nullptr) {
        std::string read;
        while (next_line(&read))
            if (read.find(text) != std::string::npos) {
                if (line) *line = read;
                return true;
            }
        ADD_FAILURE() << "no line with \"" << text << "\"; the last lines:\n" << tail();
        return false;
    }
    void press(const std::string &keys) {
        if (write(fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            ADD_FAILURE() << "not typed";
    }
    // Reads what is left and the game's exit status.
    int finish() {
        std::string line;
        while (next_line(&line)) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string &bytes() const { return bytes_; }
    const std::vector<std::string> &lines() const { return lines_; }
    std::string tail() const {
        std::string text;
        for (size_t i = lines_.size() > 12 ? lines_.size() - 12 : 0; i < lines_.size(); i++)
            text += lines_[i] + "\n";
        return text;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;
    std::string bytes_, pending_;
    std::vector<std::string> lines_;
};

const char KEY_F1[] = "\033OP";
const char KEY_F3[] = "\033OR";

bool starts_with(const std::string &line, const std::string &start) {
    return line.compare(0, start.size(), start) == 0;
}

// A player who knows only the lines: answers each wait by the line of its keys, and keeps the status
// values as they were last said.
struct LinesPlayer {
    LinesGame *game;
    std::map<std::string, std::string> status;
    std::string last_question;
    int fights = 0;

    // Reads up to the next wait at which the player must choose (the turn prompt, the castle's question,
    // the slots, the load question), answering the fights' timed questions on the way; returns its line.
    std::string next_choice() {
        std::string line;
        while (game->next_line(&line)) {
            static const std::regex VALUE(
                "^(Treasure|Combat Str|Experience|PSI Str|Turns|Stamina) (-?[0-9.]+)$");
            std::smatch match;
            if (std::regex_match(line, match, VALUE)) {
                status[match[1]] = match[2];
            } else if (starts_with(line, "Quick, keys: H, B, L, S.")) {
                // Said before the keys, and before anything else.
                EXPECT_EQ(game->lines()[game->lines().size() - 2], "**** Strike Quickly ****");
                fights++;
                game->press("H");
            } else if (starts_with(line, "Quick, keys: A, R.")) {
                game->press("A");
            } else if (starts_with(line, "Quick, keys: 1, 2, 3.")) {
                game->press("1");
            } else if (line.find("Keys: ") != std::string::npos) {
                return line;
            } else {
                last_question = line;
            }
        }
        ADD_FAILURE() << "the game went quiet; the last lines:\n" << game->tail();
        return "";
    }

    void start(bool load) {
        ASSERT_TRUE(game->until("Press SPACE to start"));
        ASSERT_TRUE(game->until("Keys: Space"));
        game->press(" ");
        ASSERT_TRUE(game->until("Do you want to Load a game ?"));
        ASSERT_TRUE(game->until("Keys: Y, N"));
        game->press(load ? "Y" : "N");
    }

    void make_character(const std::string &name, char class_key) {
        ASSERT_TRUE(game->until("Please enter a name for your character"));
        for (char letter : name + "\r") {
            ASSERT_TRUE(game->until("Keys: any key"));
            game->press(std::string(1, letter));
        }
        ASSERT_TRUE(game->until("Keys: 1, 2, 3, 4, 5"));
        game->press(std::string(1, class_key));
    }

    // The end of a game: its summary's lines, and no other game.
    void decline_another_game() {
        ASSERT_TRUE(game->until("Play again? Y/N"));
        ASSERT_TRUE(game->until("Keys: Y, N, Escape."));
        game->press("N");
        ASSERT_TRUE(game->until("Thank you for playing."));
    }

    // Takes a step at the turn prompt; the line of its keys has been read.
    void step(char digit) { game->press(std::string(1, digit)); }
};

bool is_turn_prompt(const std::string &keys) {
    return keys.find("Keys: moves 1 to 9") != std::string::npos;
}

// The keys of a step towards a place told as "castle: 3 north, 12 east" (either part may be missing).
char step_towards(int north, int east) {
    static const char STEPS[3][3] = {{'1', '2', '3'}, {'4', '5', '6'}, {'7', '8', '9'}};
    return STEPS[(north > 0) - (north < 0) + 1][(east > 0) - (east < 0) + 1];
}

// Where the nearest castle lies, from the lines of the look's page: squares north (south < 0) and east
// (west < 0).
bool castle_on_page(LinesGame *game, int *north, int *east) {
    std::string line;
    bool found = false;
    *north = *east = 0;
    while (game->next_line(&line) && !starts_with(line, "Keys: F3")) {
        if (line.find("castle:") == std::string::npos) continue;
        static const std::regex PART("([0-9]+) (north|south|east|west)");
        for (std::sregex_iterator part(line.begin(), line.end(), PART), end; part != end; ++part) {
            int count = std::stoi((*part)[1]);
            std::string way = (*part)[2];
            if (way == "north") *north = count;
            if (way == "south") *north = -count;
            if (way == "east") *east = count;
            if (way == "west") *east = -count;
        }
        found = true;
    }
    return found;
}

// Opens the look and reads its pages, a further F3 for each, until one names the castle.
bool castle_from_look(LinesGame *game, int *north, int *east) {
    enum { PAGES_MAX = 4 };
    for (int page = 0; page < PAGES_MAX; page++) {
        game->press(KEY_F3);
        if (castle_on_page(game, north, east)) return true;
    }
    return false;
}

std::vector<std::string> recordings_in(const std::string &folder) {
    std::vector<std::string> paths;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *entry = readdir(dir))
            if (std::string name = entry->d_name;
                name.size() > 11 && name.substr(name.size() - 11) == ".durnak-rec")
                paths.push_back(folder + "/" + name);
        closedir(dir);
    }
    return paths;
}

#endif

} // namespace

// Every line is plain text with TERM unset or dumb: the title, the creation, the panel as values, the
// turn prompt's keys, an overlay's page as its lines, and the end.
TEST(ScreenReader, PlainLinesFromTitleToEnd) {
#ifndef DURNAK_WINDOW_GAME
    GTEST_SKIP() << "durnak is not built here";
#else
    for (const char *term : {static_cast<const char *>(nullptr), "dumb"}) {
        SCOPED_TRACE(term ? term : "TERM unset");
        GameDir dir;
        LinesGame game(dir, term, 7);
        ASSERT_TRUE(game.started());
        LinesPlayer player{&game, {}, {}, 0};
        player.start(false);
        player.make_character("Zed", '4');
        ASSERT_TRUE(game.until("Zed the Warrior"));
        std::string keys = player.next_choice();
        EXPECT_EQ(player.last_question, "Which direction.... ?");
        EXPECT_TRUE(starts_with(keys, "Keys: moves 1 to 9")) << keys;
        EXPECT_NE(keys.find(", 5, E, Q, F1 help"), std::string::npos) << keys;
        EXPECT_EQ(player.status["Stamina"], "113");
        EXPECT_EQ(player.status["Combat Str"], "26");
        EXPECT_EQ(player.status["Turns"], "0");
        // The help as lines, ended by its keys; another key closes it and the game goes on as it was.
        game.press(KEY_F1);
        ASSERT_TRUE(game.until("Moving on the map"));
        ASSERT_TRUE(game.until("Keys: F1 the next page, any other key back to the game."));
        game.press("X");
        game.press("E");
        ASSERT_TRUE(game.until("Your rating is now"));
        ASSERT_TRUE(game.until("Keys: Space"));
        game.press(" ");
        keys = player.next_choice();
        ASSERT_TRUE(is_turn_prompt(keys)) << keys;
        game.press("Q");
        ASSERT_TRUE(game.until("Are you sure you want to quit ?"));
        ASSERT_TRUE(game.until("Keys: Y, N"));
        game.press("Y");
        player.decline_another_game();
        EXPECT_EQ(game.finish(), 0);
        EXPECT_EQ(game.bytes().find('\033'), std::string::npos) << "an escape sequence in:\n" << game.bytes();
        for (const std::string &line : game.lines())
            for (unsigned char c : line)
                EXPECT_TRUE(c >= 32 && c != 127) << "a control character in \"" << line << "\"";
    }
#endif
}

// From the lines alone: a new character steps off the castle, fights what it meets, finds the castle
// again (with the look where the game has one, else by going back the way it came), saves there, and the
// saved game loads with the values it was saved with. Both games replay headless as they were played.
TEST(ScreenReader, PlayerFightsFindsTheCastleSavesAndLoads) {
#ifndef DURNAK_WINDOW_GAME
    GTEST_SKIP() << "durnak is not built here";
#else
    GameDir dir;
    std::map<std::string, std::string> saved;
    {
        LinesGame game(dir, "dumb", 7);
        ASSERT_TRUE(game.started());
        LinesPlayer player{&game, {}, {}, 0};
        player.start(false);
        player.make_character("Zed", '4');
        // South until a fight has been fought, counting the steps taken.
        int south = 0;
        std::string keys = player.next_choice();
        ASSERT_NE(keys.find("F3 look"), std::string::npos) << "the turn prompt offers no look: " << keys;
        while (player.fights == 0 && south < 12) {
            ASSERT_TRUE(is_turn_prompt(keys)) << keys;
            player.step('2');
            south++;
            keys = player.next_choice();
        }
        ASSERT_GT(player.fights, 0) << "no fight in " << south << " steps";
        EXPECT_EQ(std::count(game.lines().begin(), game.lines().end(), "The way is barred"), 0);
        // Back to the castle.
        for (int steps = 0; player.last_question != "Wilt thou leave the durnak ? (Y/N)"; steps++) {
            ASSERT_LT(steps, 40) << game.tail();
            ASSERT_TRUE(is_turn_prompt(keys)) << keys;
            int north = 0, east = 0;
            ASSERT_TRUE(castle_from_look(&game, &north, &east)) << "the look names no castle";
            // The look goes, and the turn prompt takes the step.
            game.press("X");
            player.step(step_towards(north, east));
            keys = player.next_choice();
        }
        ASSERT_TRUE(starts_with(keys, "Keys: Y, N")) << keys;
        saved = player.status;
        game.press("Y");
        ASSERT_TRUE(game.until("Enter a game slot 0-9"));
        ASSERT_TRUE(game.until("Keys: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9"));
        game.press("3");
        player.decline_another_game();
        EXPECT_EQ(game.finish(), 0);
    }
    {
        LinesGame game(dir, nullptr, 8);
        LinesPlayer player{&game, {}, {}, 0};
        player.start(true);
        ASSERT_TRUE(game.until("Enter a game slot 0-9"));
        ASSERT_TRUE(game.until("Keys: 0"));
        game.press("3");
        ASSERT_TRUE(game.until("Zed the Warrior"));
        std::string keys = player.next_choice();
        ASSERT_TRUE(is_turn_prompt(keys)) << keys;
        for (const char *name : {"Treasure", "Combat Str", "Experience", "PSI Str", "Turns", "Stamina"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(saved[name].empty());
            EXPECT_EQ(player.status[name], saved[name]);
        }
        game.press("Q");
        ASSERT_TRUE(game.until("Keys: Y, N"));
        game.press("Y");
        player.decline_another_game();
        EXPECT_EQ(game.finish(), 0);
    }
    std::vector<std::string> recordings = recordings_in(dir.file("state/durnak/recordings"));
    ASSERT_EQ(recordings.size(), 2u);
    for (const std::string &recording : recordings) {
        SCOPED_TRACE(recording);
        RunResult replayed = dir.replay(recording);
        EXPECT_EQ(replayed.status, 0) << replayed.err;
    }
#endif
}
