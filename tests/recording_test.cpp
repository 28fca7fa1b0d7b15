// Recordings through the runner: --recording-out writes what --replay plays back bit for bit, without the
// slot files; damaged recordings are refused before the game starts; checkpoints catch a replay that goes
// another way; and the catalogue under tests/recordings replays to the records its games held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/tiles.h"
#include "platform/exit_status.h"
#include "platform/recording_format.h"
#include "tests/runner.h"
#include "tests/scenario_support.h"

namespace {

const std::string NEW_WIZARD = new_fred("1");
const std::string CATALOGUE = std::string(DURNAK_SOURCE_DIR) + "/tests/recordings/";

std::string record_hash(const RunResult &run) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(recording_hash(run.record.data(), run.record.size())));
    return text;
}

void expect_same_game(const RunResult &replayed, const RunResult &played) {
    EXPECT_EQ(replayed.status, played.status) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_EQ(replayed.record, played.record);
    EXPECT_TRUE(replayed.screen == played.screen) << "the screens differ";
}

bool has_slot_files(const GameDir &dir) {
    for (int n = 0; n <= 9; n++) {
        struct stat info;
        if (lstat(dir.file("DURNAK" + std::to_string(n) + ".DAT").c_str(), &info) == 0) return true;
    }
    return false;
}

// A game played with --recording-out in its directory (slots as the case sets them up).
struct Played {
    RunResult run;
    std::string recording; // the recording's text
};

Played play_recorded(const GameDir &dir, const std::string &script, uint32_t clock) {
    Played played;
    played.run = dir.run(script, clock, "--recording-out game.rec");
    played.recording = read_text(dir.file("game.rec"));
    return played;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether a line of the text is the given one, or begins with it where that ends in a blank.
bool has_line(const std::string &text, const std::string &line) {
    for (const std::string &l : lines_of(text))
        if (l == line || (line.back() == ' ' && l.compare(0, line.size(), line) == 0)) return true;
    return false;
}

GameRecord garbage_record() {
    GameRecord record;
    std::memset(&record, 0xA5, sizeof record);
    return record;
}

} // namespace

// Every kind of event (creation's clock reading, keys, time-outs, slots empty, refused and loaded, saves
// kept and failed, the end): the recording replays in a directory without slot files to the very game.
TEST(Recording, ReplaysTheRecordedGameWithoutItsSlots) {
    struct Case {
        const char *what;
        std::string script;
        uint32_t clock;
        void (*prepare)(const GameDir &dir);
        std::vector<std::string> lines; // lines the recording must hold
    };
    const Case cases[] = {
        {"a new character who quits", NEW_WIZARD + "Q Y", 77, nullptr, {"clock 77", "key Q 0", "key Y 0"}},
        {"a save at the castle", NEW_WIZARD + "5 Y x 3", 31337, nullptr, {"key X 0", "save 3 kept"}},
        {"a save that fails, then the game goes on",
         NEW_WIZARD + "5 Y 3 Q Y",
         31337,
         [](const GameDir &dir) { ASSERT_EQ(mkdir(dir.file("DURNAK3.DAT").c_str(), 0755), 0); },
         {"save 3 failed"}},
        {"an empty slot, a refused one, then a loaded one",
         "SPACE Y 7 Y 5 Y 3 Q Y",
         1,
         [](const GameDir &dir) {
             ASSERT_EQ(dir.run(NEW_WIZARD + "5 Y 3", 5).status, 0);
             GameRecord garbage = garbage_record();
             const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&garbage);
             write_file(dir.file("DURNAK5.DAT"), std::vector<uint8_t>(bytes, bytes + sizeof garbage));
         },
         {"slot 7 empty", "slot 5 refused"}},
        {"extended keys and time-outs at untimed prompts",
         "EXT SPACE TIMEOUT N EXT TIMEOUT F r e d ENTER 1 Q Y",
         9,
         nullptr,
         {"key N "}},
        {"the keys run out at a prompt", NEW_WIZARD + "6 6 3", 12, nullptr, {}},
        {"the help opened, its page turned and closed at the turn prompt and the quit question",
         NEW_WIZARD + "F1 F1 X 6 F1 Q Q Y",
         5,
         nullptr,
         {"key F1 0", "key X 0"}},
        // The help lists the slots there: a replay must not take that for the game's reading them.
        {"the help at the load question, over a saved game",
         "SPACE F1 X Y 3 Q Y",
         1,
         [](const GameDir &dir) { ASSERT_EQ(dir.run(NEW_WIZARD + "5 Y 3", 5).status, 0); },
         {"key F1 0", "key X 0"}},
        {"the help at the save's slot prompt",
         NEW_WIZARD + "5 Y F1 SPACE 3",
         31337,
         nullptr,
         {"save 3 kept"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        if (c.prepare) c.prepare(dir);
        Played played = play_recorded(dir, c.script, c.clock);
        for (const std::string &line : c.lines)
            EXPECT_TRUE(has_line(played.recording, line)) << line << "\n" << played.recording;
        GameDir elsewhere;
        write_file(elsewhere.file("game.rec"),
                   std::vector<uint8_t>(played.recording.begin(), played.recording.end()));
        RunResult replayed = elsewhere.replay("game.rec");
        expect_same_game(replayed, played.run);
        EXPECT_FALSE(has_slot_files(elsewhere)) << "a replay neither reads nor writes slots";
        if (played.run.status == EXIT_STATUS_INPUT_ENDED) {
            EXPECT_NE(replayed.err.find("recording ended"), std::string::npos) << replayed.err;
        }
    }
}

// Strikes in time and timed out, spells, surprise: the fight's every wait as it went.
TEST(Recording, ReplaysFightsWaitForWait) {
    GameDir dir;
    RunResult made = dir.run(NEW_WIZARD, 11);
    int x = 0, y = 0;
    ASSERT_TRUE(find_open_square(made, &x, &y));
    GameRecord start = standing_at(made.game(), x, y, GLYPH_BLANK);
    start.combat_str = 30;
    start.psi_str = 60;
    start.experience = 50.0;
    put_slot(dir, 9, start);
    Played played =
        play_recorded(dir, load_slot(9) + "5 A H TIMEOUT S 1 B TIMEOUT L " + repeated("H", 60), 1);
    ASSERT_EQ(played.run.status, EXIT_STATUS_INPUT_ENDED) << played.run.err;
    EXPECT_TRUE(has_line(played.recording, "timeout ")) << played.recording;
    GameDir elsewhere;
    write_file(elsewhere.file("fight.rec"),
               std::vector<uint8_t>(played.recording.begin(), played.recording.end()));
    expect_same_game(elsewhere.replay("fight.rec"), played.run);
}

// A game killed at any moment leaves whole lines: any prefix of them replays to where the game was then.
TEST(Recording, EveryPrefixReplaysToThatPointOfTheGame) {
    GameDir dir;
    Played played = play_recorded(dir, NEW_WIZARD + "4 4 E SPACE 5 Y 3", 31337);
    ASSERT_EQ(played.run.status, 0) << played.run.err;
    std::vector<std::string> lines = lines_of(played.recording);
    std::vector<std::string> keys; // the script's tokens met so far, as the runner would take them
    std::string prefix;
    for (size_t n = 0; n < lines.size(); n++) {
        prefix += lines[n] + "\n";
        if (n < 3 || lines[n].compare(0, 4, "key ") != 0) continue;
        std::string name = lines[n].substr(4, lines[n].rfind(' ') - 4);
        keys.push_back(name);
        // Cut where the game waits next (a third of those points is enough): a cut before a save or a
        // clock reading stops the game short of what the script's game then did.
        bool waits_next = n + 1 < lines.size() && lines[n + 1].compare(0, 4, "key ") == 0;
        if (!waits_next || keys.size() % 3 != 0) continue;
        SCOPED_TRACE(lines[n]);
        std::string script;
        for (const std::string &key : keys)
            script += key + " ";
        GameDir fresh;
        RunResult by_script = fresh.run(script, 31337);
        write_file(fresh.file("cut.rec"), std::vector<uint8_t>(prefix.begin(), prefix.end()));
        RunResult replayed = fresh.replay("cut.rec");
        EXPECT_EQ(replayed.status, EXIT_STATUS_INPUT_ENDED);
        EXPECT_EQ(replayed.record, by_script.record);
        EXPECT_TRUE(replayed.screen == by_script.screen);
    }
}

// Lines that gained carriage returns on their way (a text transfer, an editor) still hold the same game.
TEST(Recording, ARecordingWithCarriageReturnsReplaysAsItsGame) {
    GameDir dir;
    Played played = play_recorded(dir, NEW_WIZARD + "5 Y 3", 31337);
    ASSERT_EQ(played.run.status, 0);
    std::string crlf;
    for (char c : played.recording)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    GameDir elsewhere;
    write_file(elsewhere.file("crlf.rec"), std::vector<uint8_t>(crlf.begin(), crlf.end()));
    RunResult replayed = elsewhere.replay("crlf.rec");
    expect_same_game(replayed, played.run);
    EXPECT_EQ(replayed.err, "");
}

// A recording the program cannot replay is refused before the game starts: status 2, a line saying
// why, no output written.
TEST(Recording, DamagedRecordingsAreRefusedBeforeTheGameStarts) {
    GameDir source;
    ASSERT_EQ(source.run(NEW_WIZARD + "5 Y 3", 31337).status, 0);
    Played played = play_recorded(source, "SPACE Y 3 5 Y 3", 1);
    ASSERT_EQ(played.run.status, 0);
    const std::string good = played.recording;
    auto replace = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    GameRecord garbage = garbage_record();
    std::string garbage_hex;
    for (size_t i = 0; i < sizeof garbage; i++)
        garbage_hex += "a5";
    size_t slot_line = good.find("\nslot 3 ") + 1;
    std::string bad_slot =
        good.substr(0, slot_line) + "slot 3 " + garbage_hex + good.substr(good.find('\n', slot_line));
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x80;
    flipped[good.size() / 3] ^= 0x80;
    struct Case {
        const char *what;
        std::string text;
        const char *says;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"not a recording", "SPACE N F r e d ENTER 1\n", "not a recording"},
        {"an unknown version", replace("durnak-recording 1\n", "durnak-recording 2\n"), "version \"2\""},
        {"a head cut short", good.substr(0, good.find("data")), "head"},
        {"a line cut short", good.substr(0, good.size() - 5), "cut short"},
        {"an unknown event", replace("key 5 0", "kye 5 0"), "unknown event"},
        {"a code no key has", replace("key 5 0", "key 0x00 0"), "no key has"},
        {"a key's second spelling", replace("key 5 0", "key 0x35 0"), "no key has"},
        {"another code no key has", replace("key 5 0", "key NUMLOCK 0"), "no key has"},
        {"a lower-case hex code", replace("key 5 0", "key 0x1b 0"), "no key has"},
        {"a clock beyond 32 bits", replace("key SPACE 0", "clock 4294967296\nkey SPACE 0"), "clock"},
        {"a time with a sign", replace("key 5 0", "key 5 -1"), "milliseconds"},
        {"a slot the load check refuses", bad_slot, "load check"},
        {"a slot cut short", replace("slot 3 ", "slot 3 00"), "slot"},
        {"a save without an outcome", replace("save 3 kept", "save 3 maybe"), "save"},
        {"a checkpoint that is not hex", replace("check ", "check x"), "checkpoint"},
        {"a NUL byte", replace("key Y 0", std::string("key Y\0", 6)), "NUL"},
        {"bytes flipped", flipped, "line"},
        {"events after the end", good + "key 5 0\n", "follow the end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        write_file(dir.file("bad.rec"), std::vector<uint8_t>(c.text.begin(), c.text.end()));
        RunResult run = dir.replay("bad.rec");
        EXPECT_EQ(run.status, EXIT_STATUS_REFUSED) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_TRUE(run.screen.empty()) << "nothing is dumped for a refused recording";
    }
}

// A refusal that quotes the recording's bytes shows each as it can be seen: a carriage return that
// would hide itself, or a terminal's escape sequence, never reaches standard error as it is.
TEST(Recording, ARefusalQuotesTheRecordingsBytesAsTheyCanBeSeen) {
    const std::string good = read_text(CATALOGUE + "woods-castle-save-new.rec");
    ASSERT_NE(good.find("key N 0\n"), std::string::npos);
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char *what;
        std::string text;
        const char *says;
    };
    const Case cases[] = {
        {"CR CR LF line ends", replaced("\n", "\r\r\n"), "unknown recording format version \"1\\r\""},
        {"a title and a clear screen for an event", replaced("key N 0", "\x1b]0;owned\a\x1b[2J N 0"),
         "unknown event \"\\x1B]0;owned\\x07\\x1B[2J\""},
        {"a C1 byte for a key",
         replaced("key N 0", "key \x9b"
                             "2J 0"),
         "no key has the code \"\\x9B2J\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        write_file(dir.file("bad.rec"), std::vector<uint8_t>(c.text.begin(), c.text.end()));
        RunResult run = dir.replay("bad.rec");
        EXPECT_EQ(run.status, EXIT_STATUS_REFUSED);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        for (char byte : run.err)
            EXPECT_TRUE(byte == '\n' || (byte >= ' ' && byte <= '~'))
                << "a raw byte " << int(byte) << " in " << run.err;
    }
}

// Files no recording can be: a missing one, a directory, a FIFO with no writer, an endless device, one
// far larger than any recording (sparse, so that the test writes nothing of it).
TEST(Recording, FilesThatAreNoRecordingAreRefusedAtOnce) {
    GameDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.rec").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(dir.file("dir.rec").c_str(), 0755), 0);
    {
        std::ofstream huge(dir.file("huge.rec"));
        huge << "durnak-recording 1\n";
    }
    ASSERT_EQ(truncate(dir.file("huge.rec").c_str(), off_t(1) << 32), 0);
    for (const char *path : {"missing.rec", "dir.rec", "fifo.rec", "/dev/zero", "huge.rec"}) {
        SCOPED_TRACE(path);
        RunResult run = dir.replay(path);
        EXPECT_EQ(run.status, EXIT_STATUS_REFUSED) << run.err;
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_TRUE(run.screen.empty());
    }
}

// A replay that reaches a checkpoint with another record, or whose game asks for another kind of event
// than the recording holds next, stops there with status 4, naming the line; the outputs stand as the
// game stood.
TEST(Recording, AReplayThatGoesAnotherWayStopsWithFour) {
    GameDir dir;
    Played played = play_recorded(dir, NEW_WIZARD + "5 Y 3", 31337);
    ASSERT_EQ(played.run.status, 0);
    const std::string good = played.recording;
    size_t check = good.find("\ncheck ") + 7;
    std::string wrong_check = good;
    wrong_check[check] = wrong_check[check] == '0' ? '1' : '0';
    size_t end = good.find("\nend ") + 5;
    std::string wrong_end = good;
    wrong_end[end] = wrong_end[end] == '0' ? '1' : '0';
    std::string no_clock = good;
    no_clock.erase(good.find("clock 31337\n"), 12);
    std::string other_slot = good;
    other_slot.replace(good.find("save 3 kept"), 11, "save 4 kept");
    struct Case {
        const char *what;
        std::string text;
        const char *says;
        int line;
    };
    const int check_line = static_cast<int>(std::count(good.begin(), good.begin() + check, '\n')) + 1;
    const int end_line = static_cast<int>(std::count(good.begin(), good.begin() + end, '\n')) + 1;
    const Case cases[] = {
        {"a checkpoint after the save", wrong_check, "checkpoint", check_line},
        {"the checkpoint at the end", wrong_end, "checkpoint", end_line},
        {"a key where the clock was read", no_clock, "another way", 0},
        {"a save into another slot", other_slot, "another way", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameDir elsewhere;
        write_file(elsewhere.file("other.rec"), std::vector<uint8_t>(c.text.begin(), c.text.end()));
        RunResult run = elsewhere.replay("other.rec");
        EXPECT_EQ(run.status, EXIT_STATUS_REPLAY_DIVERGED) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        if (c.line) {
            EXPECT_NE(run.err.find("line " + std::to_string(c.line)), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.screen.rows(), SCREEN_ROWS) << "the outputs are written as they stand";
    }
}

// Without its last line, a recording of another world whose keys still end the game is not passed off as
// that game: the replay ends as the game did, and says that its end went unchecked.
TEST(Recording, AReplayWhoseRecordingStopsBeforeItsEndSaysTheEndWentUnchecked) {
    GameDir dir;
    Played played = play_recorded(dir, NEW_WIZARD + "Q Y", 7);
    ASSERT_EQ(played.run.status, 0);
    std::string cut = played.recording;
    cut.erase(cut.find("end "));
    cut.replace(cut.find("clock 7\n"), 8, "clock 8\n");
    write_file(dir.file("cut.rec"), std::vector<uint8_t>(cut.begin(), cut.end()));
    RunResult run = dir.replay("cut.rec");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("that end was not checked"), std::string::npos) << run.err;
    write_file(dir.file("whole.rec"), std::vector<uint8_t>(played.recording.begin(), played.recording.end()));
    RunResult whole = dir.replay("whole.rec");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err.find("not checked"), std::string::npos) << whole.err;
}

TEST(Recording, ARecordingThatCannotBeWrittenIsReportedAndTheGameStillRuns) {
    GameDir dir;
    RunResult run = dir.run(NEW_WIZARD + "Q Y", 1, "--recording-out /nonexistent/game.rec");
    EXPECT_EQ(run.status, EXIT_STATUS_REFUSED);
    EXPECT_NE(run.err.find("/nonexistent/game.rec"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.rfind("The Durnak 1.0", 0), 0u) << "the game ran to its end";
    EXPECT_TRUE(run.has_record());
    GameDir full;
    RunResult on_full_disk = full.run(NEW_WIZARD + "Q Y", 1, "--recording-out /dev/full");
    EXPECT_EQ(on_full_disk.status, EXIT_STATUS_REFUSED);
    EXPECT_NE(on_full_disk.err.find("recording"), std::string::npos) << on_full_disk.err;
    EXPECT_TRUE(on_full_disk.has_record());
}

// The runner started by the shell line (HEADLESS stands for it) in the game's directory: its status.
int run_shell_in(const GameDir &dir, const std::string &line) {
    std::string command = line;
    command.replace(command.find("HEADLESS"), 8, "'" + std::string(DURNAK_HEADLESS) + "'");
    int raw = std::system(("cd '" + dir.path() + "' && " + command).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// What the recording at the path holds is a whole recording: false with the parser's complaint if not.
testing::AssertionResult replays_whole(const std::string &path) {
    Recording recording;
    std::string error;
    if (recording_read_file(path.c_str(), nullptr, &recording, &error)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << path << ": " << error;
}

// A disk that fills up during a game (a file size limit, SIGXFSZ ignored: the write that reaches it
// comes up short and the next fails): the recording is left at its last whole line, which replays to
// that point; the runner says why, and the game plays on to its end.
TEST(Recording, AWriteThatComesUpShortLeavesTheLastWholeLine) {
    GameDir dir;
    std::string script = NEW_WIZARD;
    for (int i = 0; i < 150; i++)
        script += "E ";
    write_file(dir.file("script.txt"), std::vector<uint8_t>(script.begin(), script.end()));
    // Past the head, the character and a hundred keys, in the middle of a line.
    int status = run_shell_in(dir, "trap '' XFSZ && prlimit --fsize=1000 HEADLESS --clock 1 --recording-out "
                                   "game.rec script.txt >stdout.txt 2>stderr.txt");
    std::string err = read_text(dir.file("stderr.txt"));
    EXPECT_EQ(status, 2) << err;
    EXPECT_NE(err.find("the recording stopped after line 117"), std::string::npos) << err;
    std::string recording = read_text(dir.file("game.rec"));
    EXPECT_EQ(recording.size(), 994u);
    EXPECT_TRUE(replays_whole(dir.file("game.rec")));
    RunResult replayed = dir.replay("game.rec");
    EXPECT_EQ(replayed.status, 3) << "it ends where the game waits for its next key: " << replayed.err;
    RunResult played = dir.run(NEW_WIZARD + "Q Y");
    EXPECT_EQ(read_text(dir.file("stdout.txt")), played.out) << "the game played on to its end";
}

// Standard error closed: the descriptor it leaves free goes to no file of the game, so that what the
// runner says on standard error ("script ended") never lands in the recording.
TEST(Recording, StandardStreamsClosedKeepTheRecordingWhole) {
    GameDir dir;
    std::string script = NEW_WIZARD;
    write_file(dir.file("script.txt"), std::vector<uint8_t>(script.begin(), script.end()));
    for (const char *closed : {"2>&-", "<&- 2>&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(closed);
        int status =
            run_shell_in(dir, std::string("HEADLESS --clock 1 --recording-out game.rec script.txt ") +
                                  (std::strstr(closed, ">&- ") ? "" : ">/dev/null ") + closed);
        EXPECT_EQ(status, 3) << "the script ran out";
        EXPECT_TRUE(replays_whole(dir.file("game.rec")));
        EXPECT_EQ(dir.replay("game.rec").status, 3);
    }
}

// A start that fails before the title (no display and no terminal, a data file missing) makes no
// recording and removes none of the fifty kept: a broken menu entry tried fifty times loses nothing.
TEST(Recording, AStartThatFailsMakesNoRecordingAndPrunesNone) {
#ifndef DURNAK_WINDOW_GAME
    GTEST_SKIP() << "the window game is not part of this build";
#else
    GameDir dir;
    std::string recordings = dir.file("state/durnak/recordings");
    ASSERT_EQ(std::system(("mkdir -p '" + recordings + "' '" + dir.file("bare") + "' && cp '" +
                           DURNAK_WINDOW_GAME + "' '" + dir.file("bare/durnak") + "'")
                              .c_str()),
              0);
    std::string names;
    for (int day = 1; day <= 50; day++) {
        char name[64];
        std::snprintf(name, sizeof name, "2020-%02d-%02d_10-00-00_Bob.durnak-rec", (day - 1) / 28 + 1,
                      (day - 1) % 28 + 1);
        write_file(recordings + "/" + name, {'x', '\n'});
        names += std::string(name) + "\n";
    }
    // Started from a directory without data files, as a menu entry may start it.
    std::string env = "cd '" + dir.file("bare") + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME='" +
                      dir.file("state") + "' ";
    struct Case {
        const char *what;
        std::string command;
    } cases[] = {
        {"no display and no terminal", env + "'" + DURNAK_WINDOW_GAME + "' </dev/null"},
        // In a terminal (script's), beside no data files.
        {"a data file missing", env + "script -qec './durnak --terminal' /dev/null </dev/null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int raw = std::system((c.command + " >'" + dir.file("out.txt") + "' 2>&1").c_str());
        std::string said = read_text(dir.file("out.txt"));
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) != 0) << said;
        EXPECT_NE(said.find("Error at"), std::string::npos) << said;
        ASSERT_EQ(std::system(("ls '" + recordings + "' >'" + dir.file("ls.txt") + "'").c_str()), 0);
        EXPECT_EQ(read_text(dir.file("ls.txt")), names);
    }
#endif
}

TEST(Recording, AReplayTakesNoScriptClockOrRecording) {
    GameDir dir;
    write_file(dir.file("a.rec"), {});
    for (const char *args : {"--replay a.rec script.txt", "--clock 5 --replay a.rec",
                             "--recording-out b.rec --replay a.rec", "--replay"}) {
        SCOPED_TRACE(args);
        std::string command =
            "cd '" + dir.path() + "' && '" + DURNAK_HEADLESS + "' " + args + " >/dev/null 2>&1";
        int raw = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(raw), EXIT_STATUS_REFUSED);
    }
}

// The catalogue: long games of the bot and the autopilot, kept as files, replayed by this build (and by
// the WebAssembly and ARM64 runners in the cross tests) to the status and record their games had.
TEST(RecordingCatalogue, EveryRecordingReplaysToTheRecordItsGameHeld) {
    std::ifstream catalogue(CATALOGUE + "catalogue.txt");
    ASSERT_TRUE(catalogue) << CATALOGUE;
    int replayed = 0;
    for (std::string line; std::getline(catalogue, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, hash;
        int status = -1;
        ASSERT_TRUE(fields >> name >> status >> hash) << line;
        SCOPED_TRACE(name);
        GameDir dir;
        RunResult run = dir.replay(CATALOGUE + name);
        EXPECT_EQ(run.status, status) << run.err;
        EXPECT_EQ(record_hash(run), hash);
        EXPECT_FALSE(has_slot_files(dir));
        replayed++;
    }
    ASSERT_GT(replayed, 0) << "the catalogue lists no recording";
}
