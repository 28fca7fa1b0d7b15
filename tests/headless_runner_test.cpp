// The headless runner's contract: tokens, delivery, exit statuses and the three dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/rng.h"
#include "platform/exit_status.h"
#include "tests/runner.h"
#include "tests/scenario_support.h"

// Runs the headless runner as a process of its own, in a fresh GameDir for each run or group of
// runs, and checks what comes out: exit status, standard output, standard error, and the screen,
// record and picture dumps. Scripts go in through GameDir::run where the plain way is enough;
// run_raw, shell pipelines or fork with execl take over where a test must choose the arguments,
// the pipe or the descriptors itself. NEW_WIZARD is the key sequence the tests share, and
// QUIT_AT_ONCE is built from it during static initialisation, so it must stay defined above it.
// Expected world seeds come from reseeding the rng in the test process.
static const std::string NEW_WIZARD = new_fred("1");

TEST(HeadlessRunner, RefusesABadTokenBeforeTheGameStarts) {
    GameDir dir;
    RunResult run = dir.run("SPACE N\nFOO ENTER");
    EXPECT_EQ(run.status, EXIT_STATUS_REFUSED);
    EXPECT_NE(run.err.find("FOO"), std::string::npos) << run.err;
    // Positions count tokens from 1 across line breaks: SPACE is 1, N is 2, and FOO, though first
    // on its line, is 3.
    EXPECT_NE(run.err.find("position 3"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(run.screen.empty()) << "nothing is dumped for a refused script";
}

TEST(HeadlessRunner, ScriptEndingAtAPromptDumpsAndExitsThree) {
    GameDir dir;
    // The comment runs to the end of its line and yields no token, so the game gets SPACE alone,
    // which takes it past the title and leaves it waiting at the load question.
    RunResult run = dir.run("SPACE # the title\n");
    EXPECT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_NE(run.err.find("script ended"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
    ASSERT_EQ(run.screen.rows(), SCREEN_ROWS);
    for (int y = 0; y < SCREEN_ROWS; y++)
        ASSERT_EQ(run.screen.columns(y), SCREEN_COLS);
    EXPECT_EQ(run.screen.row(14), "      Do you want to Load a game ?      ");
    // The question is 28 characters centred in 40, so 6 blanks stand before it and column 6 holds
    // its first letter.
    EXPECT_EQ(run.screen.colour(6, 14), 6);
    EXPECT_FALSE(run.has_record()) << "no record exists before one is created or loaded";
}

TEST(HeadlessRunner, RecordDumpAfterCreationCarriesTheSeedOfTheClock) {
    // The last value is the largest 32-bit one, which would show a clock cut short or refused for
    // its size on the way to the game.
    for (uint32_t clock : {1u, 77u, 4294967295u}) {
        GameDir dir;
        RunResult run = dir.run(NEW_WIZARD, clock);
        ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
        ASSERT_TRUE(run.has_record());
        GameRecord record = run.game();
        rng_srand(clock); // the first seed-clock reading is the one that seeds the world
        // The world's seed must be the very first number drawn after seeding. One more draw in the
        // game before it would break this for every clock value.
        EXPECT_EQ(record.scenes[0].seed, rng_rand()) << clock;
        EXPECT_STREQ(record.name, "Fred");
    }
}

TEST(HeadlessRunner, ExtendedKeysAndTimeoutsAtUntimedPromptsTakeTheNextToken) {
    GameDir dir;
    // Strays stand at three prompts: EXT at the title, TIMEOUT at the load question, and both
    // before the name. Had one counted as an answer or a letter, the keys after it would shift and
    // the name would not come out as Fred.
    RunResult run = dir.run("EXT SPACE TIMEOUT N EXT TIMEOUT F r e d ENTER 1");
    ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
    ASSERT_TRUE(run.has_record());
    EXPECT_STREQ(run.game().name, "Fred");
}

TEST(HeadlessRunner, GameEndingByItselfPrintsTheExitText) {
    GameDir dir;
    // "Q Y" is joined on without a space, so this relies on NEW_WIZARD ending in white space;
    // otherwise Q would merge with the last token.
    RunResult run = dir.run(NEW_WIZARD + "Q Y");
    EXPECT_EQ(run.status, 0);
    // rfind from position 0 can match only at the very start, so this asks whether the output
    // begins with the line.
    EXPECT_EQ(run.out.rfind("The Durnak 1.0 (04-Dec-01)\n", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    EXPECT_EQ(run.screen.rows(), SCREEN_ROWS);
    EXPECT_TRUE(run.has_record());
}

TEST(HeadlessRunner, ClockArgumentIsChecked) {
    GameDir dir;
    // This is 2 to the 32nd, one more than the largest value accepted.
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 4294967296").status, EXIT_STATUS_REFUSED);
    EXPECT_EQ(dir.run("SPACE", 0, "--clock x1").status, EXIT_STATUS_REFUSED);
    EXPECT_EQ(dir.run("SPACE", 0, "--clock -1").status, EXIT_STATUS_REFUSED);
    // Read as octal this would be exactly 4294967295 and pass, so a refusal shows that the leading
    // zero does not change the base.
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 037777777777").status, EXIT_STATUS_REFUSED)
        << "decimal, not octal: too big";
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 0xffffffff").status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_EQ(dir.run("SPACE", 0, "--clock 04294967295").status, EXIT_STATUS_INPUT_ENDED);
    // A leading zero keeps the number decimal: 010 seeds the world with 10.
    RunResult run = dir.run(NEW_WIZARD, 0, "--clock 010");
    ASSERT_TRUE(run.has_record());
    rng_srand(10);
    EXPECT_EQ(run.game().scenes[0].seed, rng_rand());
}

// --seed is the runner's second name for --clock, as the game calls it: the last one given counts.
TEST(HeadlessRunner, SeedIsASecondNameForClock) {
    GameDir dir;
    RunResult run = dir.run(NEW_WIZARD, 0, "--seed 77");
    ASSERT_TRUE(run.has_record()) << run.err;
    rng_srand(77);
    EXPECT_EQ(run.game().scenes[0].seed, rng_rand());
    RunResult refused = dir.run("SPACE", 0, "--seed 4294967296");
    EXPECT_EQ(refused.status, EXIT_STATUS_REFUSED);
    // The message must name the option as it was typed, not the other name for it.
    EXPECT_NE(refused.err.find("--seed takes 0 to 4294967295"), std::string::npos) << refused.err;
}

TEST(HeadlessRunner, PngIsTheWholePicture) {
    GameDir dir;
    RunResult run = dir.run("SPACE", 1, "--png shot.png");
    ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED);
    std::vector<uint8_t> png = read_file(dir.file("shot.png"));
    // The 8-byte signature and the complete IHDR chunk (4 length, 4 type, 13 data, 4 checksum)
    // make 33 bytes, so a longer file holds something after its header.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    auto be32 = [&](size_t at) {
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    // Width and height are the first two fields of IHDR's data, big-endian, at offsets 8 + 4 + 4 =
    // 16 and 20.
    EXPECT_EQ(be32(16), 640);
    EXPECT_EQ(be32(20), 480);
}

// ---- The runner's own inputs and outputs ----

namespace {

// The tests below cut the last 4 characters, " Q Y", to get a script that runs out instead of
// ending the game. A change to this ending must change that 4 as well.
const std::string QUIT_AT_ONCE = NEW_WIZARD + " Q Y";

// The runner as a shell runs it in the directory, with arguments of the test's choosing.
RunResult run_raw(const GameDir &dir, const std::string &arguments) {
    // The arguments stand unquoted so that one string can carry several. A runner that hangs is
    // stopped after 120 seconds, and killed 5 seconds later if need be, so the test fails instead
    // of hanging.
    std::string command = "cd '" + dir.path() + "' && timeout -k 5 120 '" + DURNAK_HEADLESS + "' " +
                          arguments + " >stdout.txt 2>stderr.txt";
    int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_text(dir.file("stdout.txt"));
    result.err = read_text(dir.file("stderr.txt"));
    // The record is found only if the arguments send it to record.bin. The screen is not
    // collected: callers read screen.txt themselves.
    result.record = read_file(dir.file("record.bin"));
    return result;
}

} // namespace

TEST(HeadlessRunner, AnyByteNoTokenAllowsIsABadTokenNamedWithItsPosition) {
    struct Case {
        std::string script;
        const char *shown;
        const char *position;
    };
    // Scripts holding a NUL give their length, since a plain literal would end at it. A NUL
    // touching N belongs to that token, while one after white space is a token of its own. Inside
    // a comment it is skipped, so FOO is the token reported, at position 2.
    const Case cases[] = {
        {std::string("SPACE N\0 A", 10), "\"N\\x00\"", "position 2"},
        {std::string("SPACE\n\0", 7), "\"\\x00\"", "position 2"},
        {"SPACE \x01 N", "\"\\x01\"", "position 2"},
        {"SPACE N \xe9", "\"\\xE9\"", "position 3"},
        {std::string("SPACE # a \0 in a comment\nFOO", 28), "\"FOO\"", "position 2 (line 2)"},
    };
    for (const Case &c : cases) {
        GameDir dir;
        RunResult run = dir.run(c.script);
        EXPECT_EQ(run.status, EXIT_STATUS_REFUSED) << c.shown;
        EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.position), std::string::npos) << run.err;
        EXPECT_TRUE(run.screen.empty()) << "refused before the game starts";
    }
}

TEST(HeadlessRunner, ABadTokenIsShownByItsFirstFortyCharacters) {
    GameDir dir;
    RunResult run = dir.run("SPACE " + std::string(1000000, 'A'));
    EXPECT_EQ(run.status, EXIT_STATUS_REFUSED);
    EXPECT_NE(run.err.find("\"" + std::string(40, 'A') + "..."), std::string::npos) << run.err.substr(0, 200);
    EXPECT_EQ(run.err.find(std::string(41, 'A')), std::string::npos);
    EXPECT_LT(run.err.size(), 200u);
}

// A script is read up to its first byte that no token allows, and never beyond 64 MiB, from a file or a
// pipe: a device or a pipe without end is refused, and a script that stands at the bound is played.
TEST(HeadlessRunner, AScriptIsReadNoFurtherThanItsFirstBadByteOr64MiB) {
    // The 6 bytes left free are for a newline and SPACE, which bring the script to exactly 64 MiB;
    // one more newline takes it a byte over. The filler is cut in the middle of a comment line ("#
    // fille"), so without that leading newline SPACE would be part of the comment.
    const std::string filler = "yes '# filler' | head -c $((64 * 1024 * 1024 - 6))";
    const struct {
        const char *what;
        std::string feed; // the shell command whose output is the script on standard input, or ""
        const char *script;
        int status;
        const char *says;
    } cases[] = {
        {"a device of NUL bytes", "", "/dev/zero", EXIT_STATUS_REFUSED, "\"\\x00\" at position 1 (line 1)"},
        {"a pipe without end", "yes SPACE", "-", EXIT_STATUS_REFUSED, "larger than any script (64 MiB)"},
        {"a pipe of 64 MiB and a byte", "{ " + filler + "; printf '\\nSPACE\\n'; }", "-", EXIT_STATUS_REFUSED,
         "larger than any script (64 MiB)"},
        {"a pipe of 64 MiB", "{ " + filler + "; printf '\\nSPACE'; }", "-", EXIT_STATUS_INPUT_ENDED,
         "script ended"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        std::string command = "cd '" + dir.path() + "' && " + (c.feed.empty() ? "" : c.feed + " | ") +
                              "timeout -k 5 120 '" + DURNAK_HEADLESS + "' --screen screen.txt " + c.script +
                              " >stdout.txt 2>stderr.txt";
        // A pipeline's status is that of its last command, so this is the runner's, whatever
        // becomes of the feeding command.
        int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        std::string err = read_text(dir.file("stderr.txt"));
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::ifstream(dir.file("screen.txt")).good(), c.status == EXIT_STATUS_INPUT_ENDED)
            << "a refused script starts no game";
    }
}

// A NUL refuses the script where it stands: the runner does not wait for the rest of a pipe that stays open.
TEST(HeadlessRunner, ANulRefusesAScriptWithoutWaitingForItsEnd) {
    GameDir dir;
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    pid_t runner = fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
        dup2(feed[0], 0);
        close(feed[0]);
        close(feed[1]);
        if (chdir(dir.path().c_str()) != 0 || !freopen("stderr.txt", "w", stderr)) _exit(127);
        execl(DURNAK_HEADLESS, DURNAK_HEADLESS, "-", static_cast<char *>(nullptr));
        // _exit leaves the forked copy at once, without running the test program's exit handlers
        // or flushing its copied buffers.
        _exit(127);
    }
    close(feed[0]);
    const char keys[] = "SPACE N\0 A";
    // Only the literal's closing NUL is left off; the one after N is sent. The write end stays
    // open, so the runner sees no end of input.
    ASSERT_EQ(write(feed[1], keys, sizeof keys - 1), static_cast<ssize_t>(sizeof keys - 1));
    int status = 0;
    bool ended = false;
    // Polls for up to 600 tenths of a second, a minute, because a blocking wait would never return
    // if the runner were waiting for the pipe's end.
    for (int tenths = 0; tenths < 600 && !ended; tenths++) {
        ended = waitpid(runner, &status, WNOHANG) == runner;
        if (!ended) usleep(100000);
    }
    // Closing the last write end gives a runner that is still reading its end of input, so the
    // wait below can finish and the failure is reported.
    close(feed[1]);
    if (!ended) waitpid(runner, &status, 0);
    EXPECT_TRUE(ended) << "the runner waited for the end of the pipe";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_STATUS_REFUSED);
    EXPECT_NE(read_text(dir.file("stderr.txt")).find("\"N\\x00\" at position 2"), std::string::npos);
}

TEST(HeadlessRunner, ADirectoryAsScriptIsRefused) {
    GameDir dir;
    // On Linux a directory can be opened for reading and only the read itself fails, so a
    // successful open proves nothing.
    ASSERT_EQ(mkdir(dir.file("keys").c_str(), 0755), 0);
    RunResult run = run_raw(dir, "--screen screen.txt keys");
    EXPECT_EQ(run.status, EXIT_STATUS_REFUSED);
    EXPECT_NE(run.err.find("keys"), std::string::npos) << run.err;
    EXPECT_FALSE(std::ifstream(dir.file("screen.txt")).good()) << "the game does not start";
}

TEST(HeadlessRunner, AnOutputThatCannotBeWrittenIsNamedAndTheOthersAreWritten) {
    struct Case {
        const char *outputs;
        const char *named;
        bool screen_written, record_written;
    };
    // The two kinds of failure differ: a path in a missing directory fails on opening, while
    // /dev/full opens and fails on writing.
    const Case cases[] = {
        {"--screen /nonexistent/screen.txt --record record.bin --png shot.png", "/nonexistent/screen.txt",
         false, true},
        {"--screen screen.txt --record record.bin --png /dev/full", "/dev/full", true, true},
        {"--screen screen.txt --record /nonexistent/record.bin", "/nonexistent/record.bin", true, false},
    };
    for (const Case &c : cases)
        for (bool game_ends : {true, false}) {
            GameDir dir;
            write_file(dir.file("keys.txt"),
                       std::vector<uint8_t>(QUIT_AT_ONCE.begin(), QUIT_AT_ONCE.end() - (game_ends ? 0 : 4)));
            RunResult run = run_raw(dir, std::string(c.outputs) + " keys.txt");
            // A failed output decides the status whether the game ended by itself or the script
            // ran out.
            EXPECT_EQ(run.status, EXIT_STATUS_REFUSED) << c.outputs;
            EXPECT_NE(run.err.find(std::string("cannot write ") + c.named), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("Thank you for playing") != std::string::npos, game_ends)
                << "the game ran";
            EXPECT_EQ(run.err.find("script ended") != std::string::npos, !game_ends) << run.err;
            EXPECT_EQ(read_text(dir.file("screen.txt")).size() > 0, c.screen_written) << c.outputs;
            EXPECT_EQ(run.has_record(), c.record_written) << c.outputs;
            if (std::string(c.outputs).find("shot.png") != std::string::npos) {
                EXPECT_GT(read_file(dir.file("shot.png")).size(), 33u);
            }
        }
}

// Standard output lost (its reader gone, a full device, closed): the exit text is the game's failure,
// status 1 with a line saying so, and the outputs are written all the same. A script that runs out
// writes nothing there and keeps its status 3.
TEST(HeadlessRunner, StandardOutputLostIsAFailureThatStopsNothing) {
    enum Loss { READER_GONE, FULL, CLOSED };
    const struct {
        Loss loss;
        const char *what;
    } losses[] = {{READER_GONE, "its reader gone"}, {FULL, "/dev/full"}, {CLOSED, "closed"}};
    for (const auto &c : losses)
        for (bool game_ends : {true, false}) {
            GameDir dir;
            write_file(dir.file("keys.txt"),
                       std::vector<uint8_t>(QUIT_AT_ONCE.begin(), QUIT_AT_ONCE.end() - (game_ends ? 0 : 4)));
            int pipe_ends[2];
            ASSERT_EQ(pipe(pipe_ends), 0);
            close(pipe_ends[0]); // the reader is gone before the runner writes anything
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (chdir(dir.path().c_str()) != 0 || !std::freopen("stderr.txt", "w", stderr)) _exit(125);
                if (c.loss == READER_GONE && dup2(pipe_ends[1], 1) < 0) _exit(125);
                if (c.loss == FULL && !std::freopen("/dev/full", "w", stdout)) _exit(125);
                // An open takes the lowest free descriptor, so a dump file could now become
                // descriptor 1. The exact record size and line count checked below would show exit
                // text that strayed into a dump.
                if (c.loss == CLOSED) close(1);
                execl(DURNAK_HEADLESS, DURNAK_HEADLESS, "--screen", "screen.txt", "--record", "record.bin",
                      "keys.txt", static_cast<char *>(nullptr));
                _exit(126);
            }
            close(pipe_ends[1]);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // Writing to a pipe without a reader raises SIGPIPE, which kills a process by default,
            // so a normal exit is itself part of what is tested.
            ASSERT_TRUE(WIFEXITED(status))
                << c.what << ": ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            std::string err = read_text(dir.file("stderr.txt"));
            EXPECT_EQ(WEXITSTATUS(status), game_ends ? 1 : EXIT_STATUS_INPUT_ENDED) << c.what << ": " << err;
            EXPECT_EQ(err.find("durnak-headless: cannot write standard output") != std::string::npos,
                      game_ends)
                << c.what << ": " << err;
            EXPECT_EQ(read_file(dir.file("record.bin")).size(), static_cast<size_t>(RECORD_SIZE)) << c.what;
            std::string screen = read_text(dir.file("screen.txt"));
            EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 28) << c.what;
        }
}
