// The help, the message log and the look in whole games through the runner: opened and closed at every
// kind of wait without a time limit they leave the game as it was, picture included; at a timed wait F1
// is an extended key; a script that ends with the help open shows it in the picture and the terminal
// text but not in the screen dump; the log and the look say what they should in each kind of scene.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "game/tiles.h"
#include "platform/exit_status.h"
#include "tests/runner.h"
#include "tests/scenario_support.h"

namespace {

// A run with the outputs that show the picture and the terminal's screen besides.
struct Shown {
    RunResult run;
    std::vector<uint8_t> png;
    std::string text; // --text-ascii: each cell as two characters
};

// Both files are read back before this returns, so a test can run twice in one directory, with the
// same two file names, and still compare the two results.
Shown run_shown(const GameDir &dir, const std::string &script, uint32_t clock = 1) {
    Shown shown;
    shown.run = dir.run(script, clock, "--png shot.png --text-ascii text.txt");
    shown.png = read_file(dir.file("shot.png"));
    shown.text = read_text(dir.file("text.txt"));
    return shown;
}

// Row y of the terminal text, one character a cell (a tile as the first of its two).
std::string text_row(const std::string &text, int y) {
    size_t start = 0;
    for (int row = 0; row < y && start != std::string::npos; row++)
        start = text.find('\n', start) + 1;
    // A last row with no newline after it works too: find then gives npos, npos - start is more
    // than what is left, and substr stops at the end of the text.
    std::string line = text.substr(start, text.find('\n', start) - start), cells;
    // Taking characters 0, 2, 4 and so on turns 80 characters into 40 cells, so a position in the
    // result is a screen column; the checks below that want a title at column 11 or 13 rely on it.
    for (size_t i = 0; i < line.size(); i += 2)
        cells += line[i];
    return cells;
}

// Compares all that a run leaves but its stderr. The checks are EXPECTs, so one failure shows each
// output that differs; the screen and the picture are compared inside EXPECT_TRUE, so a mismatch
// prints the label and not their bytes.
void expect_same_game(const Shown &a, const Shown &b, const std::string &what) {
    EXPECT_EQ(a.run.status, b.run.status) << what;
    EXPECT_EQ(a.run.out, b.run.out) << what;
    EXPECT_TRUE(a.run.screen == b.run.screen) << what;
    EXPECT_EQ(a.run.record, b.run.record) << what;
    EXPECT_TRUE(a.png == b.png) << what << ": the picture";
    EXPECT_EQ(a.text, b.text) << what;
}

// Aldo the Warrior at clock 1 stands on the first castle: a step away and back asks to leave.
const std::string ALDO = "SPACE N A l d o ENTER 4 ";

} // namespace

// Each case plays one game twice, once with help keys put in between. The key that closes the help
// must be swallowed: if it reached the game as well, or if the key after it were lost, the two
// games would part and some output would differ.
TEST(Help, OpenedAndClosedAtEveryWaitWithoutATimeLimitItLeavesTheGameAsItWas) {
    struct Case {
        const char *what;
        std::string plain, with_help;
    };
    // The closing keys are mostly ones the game itself would act on. In the first case BACKSPACE
    // closes the help and must not rub out the r of "Fr"; in the third, F1 Q must not ask to quit
    // and F1 Y must not confirm it, so the N after it still answers. The second case presses F1
    // six times because the turn prompt's help has five pages.
    const Case cases[] = {
        {"title, load question, name, class", "SPACE N F r e d ENTER 1 6",
         "F1 Z SPACE F1 F1 ENTER N F1 ESC F r F1 BACKSPACE e d F1 F1 Z ENTER F1 SPACE 1 6"},
        {"every page of the turn prompt's help, and round to the first again", "SPACE N F r e d ENTER 1 6 6",
         "SPACE N F r e d ENTER 1 F1 F1 F1 F1 F1 F1 UP 6 F1 EXT TIMEOUT 6 6"},
        {"rating and quitting", "SPACE N F r e d ENTER 1 E SPACE Q N Q Y",
         "SPACE N F r e d ENTER 1 F1 X E F1 Q SPACE Q F1 Y N Q F1 F1 N Y"},
        {"the castle and the slot a save goes to", ALDO + "6 4 Y 3", ALDO + "6 4 F1 N Y F1 F1 Y 3"},
    };
    for (const Case &c : cases) {
        // A directory for each run, so that the slot saved by the first is not there for the
        // second to find.
        GameDir plain_dir, help_dir;
        Shown plain = run_shown(plain_dir, c.plain);
        Shown with_help = run_shown(help_dir, c.with_help);
        // Two runs that both stopped before a game began would also compare equal; this rules that
        // out.
        ASSERT_TRUE(plain.run.has_record()) << c.what << ": the game got under way";
        expect_same_game(plain, with_help, c.what);
        // The last case saves to slot 3, and the file written must be the same byte for byte.
        EXPECT_EQ(read_file(plain_dir.file("DURNAK3.DAT")), read_file(help_dir.file("DURNAK3.DAT")))
            << c.what;
    }
}

// Slot 3 gets a real game and slot 6 a file that is no game, with the others left empty, so the
// list has to show all three kinds of slot. The later runs share the directory and must leave slot
// 3's file untouched.
TEST(Help, AtTheLoadQuestionAndTheSlotPromptItShowsTheSlotsAndLeavesThemAsTheyWere) {
    GameDir dir;
    ASSERT_EQ(dir.run(ALDO + "6 4 Y 3").status, 0);
    std::vector<uint8_t> saved = read_file(dir.file("DURNAK3.DAT"));
    ASSERT_EQ(saved.size(), static_cast<size_t>(RECORD_SIZE));
    // Sixteen filler bytes are not a saved game, so slot 6 must be listed as neither empty nor
    // loadable.
    write_file(dir.file("DURNAK6.DAT"), std::vector<uint8_t>(16, 0xA5));

    Shown asked = run_shown(dir, "SPACE F1");
    EXPECT_EQ(asked.run.status, EXIT_STATUS_INPUT_ENDED);
    // Titles are centred: 18 characters in 40 columns leave 22, so the text starts at column 11.
    // "The save slots" has 14 and starts at 13.
    EXPECT_EQ(text_row(asked.text, 0).find("Load a saved game?"), 11u) << asked.text;
    // The list starts at row 5. An empty slot takes one row and a blank one, so slots 0, 1 and 2
    // stand at rows 5, 7 and 9 and slot 3 at row 11. A saved game takes three rows, here 11 to 13.
    std::string slot3 = text_row(asked.text, 11);
    // rfind with position 0 can match only at the start of the row, so it is a test for a prefix.
    EXPECT_EQ(slot3.rfind("3  Aldo the Warrior", 0), 0u) << asked.text;
    // Two turns: the step away (6) and the step back (4) made before the save.
    EXPECT_EQ(text_row(asked.text, 12).rfind("   Treasure 0  Exp 5  Turns 2", 0), 0u) << asked.text;
    EXPECT_EQ(text_row(asked.text, 5).rfind("0  empty", 0), 0u) << asked.text;
    EXPECT_EQ(text_row(asked.text, 13).rfind("   saved ", 0), 0u) << asked.text;
    EXPECT_EQ(text_row(asked.text, 14), std::string(SCREEN_COLS, ' ')) << "a blank row between two slots";
    EXPECT_EQ(text_row(asked.text, 27).find("F1 next page (1 of 2)"), 0u) << asked.text;
    Shown second = run_shown(dir, "SPACE F1 F1");
    // The second page starts again at row 5, with slot 5, so slot 6 comes at row 7.
    EXPECT_EQ(text_row(second.text, 5).rfind("5  empty", 0), 0u) << second.text;
    EXPECT_EQ(text_row(second.text, 7).rfind("6  cannot be used", 0), 0u) << second.text;

    Shown at_slot = run_shown(dir, "SPACE Y F1");
    EXPECT_EQ(text_row(at_slot.text, 0).find("The save slots"), 13u) << at_slot.text;
    EXPECT_EQ(text_row(at_slot.text, 11), slot3) << "the same list at the slot prompt";

    // Loaded after the help, slot 3's game goes on as it would have.
    Shown plain = run_shown(dir, "SPACE Y 3 6");
    // Help is opened at the load question and again at the slot prompt. Z and SPACE only close it;
    // Y and 3 are the answers.
    Shown with_help = run_shown(dir, "SPACE F1 Z Y F1 F1 SPACE 3 6");
    expect_same_game(plain, with_help, "a game loaded");
    EXPECT_EQ(read_file(dir.file("DURNAK3.DAT")), saved) << "nothing is written to the slots";
}

TEST(Help, AScriptEndingWithTheHelpOpenShowsItInThePictureAndTheTextButNotInTheScreenDump) {
    GameDir dir;
    Shown plain = run_shown(dir, "SPACE N F r e d ENTER 1");
    // The first F1 opens page 1 and the next two turn to page 3, hence "3 of 5" below.
    Shown open = run_shown(dir, "SPACE N F r e d ENTER 1 F1 F1 F1");
    ASSERT_EQ(open.run.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_TRUE(open.run.screen == plain.run.screen) << "the screen dump is the game's";
    EXPECT_EQ(open.run.record, plain.run.record);
    EXPECT_FALSE(open.png == plain.png) << "the picture shows the help";
    EXPECT_EQ(text_row(open.text, 0), "           The map's symbols            ");
    EXPECT_EQ(text_row(open.text, 27), "F1 next page (3 of 5), other keys: back ");
    EXPECT_EQ(text_row(plain.text, 24).rfind("Which direction.... ?", 0), 0u) << plain.text;
}

// Here F1 must not open the help. Each reply is played after EXT and after F1 from the same record
// and clock, so the key is the only difference; if F1 opened the help, the next key would be spent
// on closing it and the fight would go another way.
TEST(Help, F1AtATimedWaitIsAnExtendedKey) {
    GameDir dir;
    // Clock 11: the first turn passed in place meets a monster, and the player has surprise.
    RunResult made = dir.run(new_fred("1"), 11);
    int x = 0, y = 0;
    ASSERT_TRUE(find_open_square(made, &x, &y));
    GameRecord start = standing_at(made.game(), x, y, ' ');
    start.combat_str = 30;
    start.psi_str = 60;
    start.stamina = 100;
    // The comparisons mean something only if the game really stands at the timed attack-or-retreat
    // wait, so the test stops here if it does not.
    ASSERT_EQ(play_from(dir, start, "5", 11).screen.message(), "You have surprise... attack or retreat?");
    for (const char *then : {"A", "R", "A H", "A S 2"}) {
        RunResult with_ext = play_from(dir, start, std::string("5 EXT ") + then, 11);
        RunResult with_f1 = play_from(dir, start, std::string("5 F1 ") + then, 11);
        EXPECT_EQ(with_f1.status, with_ext.status) << then;
        EXPECT_TRUE(with_f1.screen == with_ext.screen) << then;
        EXPECT_EQ(with_f1.record, with_ext.record) << then;
    }
    // F1 now comes after A, so it is read at the strike prompt and not at the first question.
    RunResult struck = play_from(dir, start, "5 A F1 H", 11);
    RunResult struck_ext = play_from(dir, start, "5 A EXT H", 11);
    EXPECT_EQ(struck.record, struck_ext.record) << "at the strike prompt too";
}

TEST(Help, TheRunnersHelpAndVersion) {
    GameDir dir;
    for (const char *option : {"--help", "--version"}) {
        // The cd makes the two redirected files land in the test's own directory, and the single
        // quotes keep a path with spaces in one piece.
        std::string command =
            "cd '" + dir.path() + "' && '" + DURNAK_HEADLESS + "' " + option + " >stdout.txt 2>stderr.txt";
        // std::system gives a wait status and not the exit code itself, so it has to be taken
        // apart with the macros.
        int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << option;
        EXPECT_EQ(read_text(dir.file("stderr.txt")), "") << option;
        std::string out = read_text(dir.file("stdout.txt"));
        if (std::string(option) == "--version") {
            EXPECT_EQ(out, "The Durnak 1.0 (04-Dec-01)\n");
        } else {
            EXPECT_EQ(out.rfind("usage: durnak-headless ", 0), 0u) << out;
            EXPECT_NE(out.find("F1"), std::string::npos) << out;
        }
    }
}

TEST(Overlays, F2AndF3AtEveryWaitWithoutATimeLimitLeaveTheGameAsItWas) {
    struct Case {
        const char *what;
        std::string plain, with_overlays;
    };
    // As in the help's cases, the closing keys have meanings of their own. In the second case F2
    // F1 F3 are pressed in a row, and after one SPACE the 6 must be a move again.
    const Case cases[] = {
        {"title, load question, name, class", "SPACE N F r e d ENTER 1 6",
         "F2 Z F3 X SPACE F2 F2 ENTER N F3 ESC F r F3 BACKSPACE e d F2 Z ENTER F3 X 1 6"},
        {"the turn prompt, its pages turned", "SPACE N F r e d ENTER 1 6 6",
         "SPACE N F r e d ENTER 1 F2 F2 F2 UP 6 F3 F3 EXT TIMEOUT 6 F2 F1 F3 SPACE 6"},
        {"rating and quitting", "SPACE N F r e d ENTER 1 E SPACE Q N Q Y",
         "SPACE N F r e d ENTER 1 F2 X E F3 Q SPACE Q F2 Y N Q F3 F3 N Y"},
        {"the castle and the slot a save goes to", ALDO + "6 4 Y 3", ALDO + "6 4 F3 N Y F2 F2 Y 3"},
    };
    for (const Case &c : cases) {
        // Names the case in each failure below, also for the checks that give no label of their
        // own.
        SCOPED_TRACE(c.what);
        GameDir plain_dir, overlay_dir;
        Shown plain = run_shown(plain_dir, c.plain);
        Shown with_overlays = run_shown(overlay_dir, c.with_overlays);
        ASSERT_TRUE(plain.run.has_record()) << "the game got under way";
        expect_same_game(plain, with_overlays, c.what);
        EXPECT_EQ(read_file(plain_dir.file("DURNAK3.DAT")), read_file(overlay_dir.file("DURNAK3.DAT")));
    }
}

TEST(Overlays, TheLogShowsWhatWasSaidAndTheLookWhereThePlayerIsInEachSceneEntered) {
    GameDir dir;
    // E tells the rating and 5 then brings the question about leaving, so the log has the rating
    // on row 3 and the later question below it on row 6.
    Shown log = run_shown(dir, "SPACE N F r e d ENTER 1 E SPACE 5 F2");
    EXPECT_EQ(text_row(log.text, 0), "            The message log             ");
    EXPECT_EQ(text_row(log.text, 3), "Your rating is now  2                   ") << log.text;
    EXPECT_EQ(text_row(log.text, 6), "Wilt thou leave the durnak ? (Y/N)      ") << log.text;

    // The scenes are built on one another: woods and swamp are entered from this map, the temple
    // and the lair through a door in each, and the tower from the map's record.
    RunResult map = dir.run(new_fred("1"), 11);
    RunResult woods = enter_first(dir, map, TILE_WOODS);
    RunResult swamp = enter_first(dir, map, TILE_SWAMP);
    struct Case {
        const char *what;
        GameRecord record;
        std::string where, more; // the look's first row, and a row it must have
    };
    const Case cases[] = {
        {"the map", map.game(), "You are on the map of the Durnak.", "castle: "},
        {"a woods just entered", woods.game(), "in the", "the way out: 1 south, open after 7 more"},
        {"the temple", enter_first(dir, woods, TILE_DOOR).game(), "You are in the Temple of Y'Naigoth.",
         "the way out: 1 south, open after 7 more"},
        {"the lair", enter_first(dir, swamp, TILE_DOOR).game(), "You are in Vounim's Lair.",
         "south: the way"},
        {"the tower's second floor", tower_floor(dir, map.game(), 2).game(),
         "You are on floor 2 of the tower.", "stairs: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites slot 9, and both runs load it with the same clock, so F3 is the
        // only difference between them.
        put_slot(dir, 9, c.record);
        Shown plain = run_shown(dir, load_slot(9), 11);
        Shown look = run_shown(dir, load_slot(9) + "F3", 11);
        EXPECT_EQ(text_row(look.text, 0), "               Around you               ");
        // All rows are joined because the second text may stand on whichever row, while the first
        // must be on row 2. The joined text is also what a failure prints.
        std::string rows;
        for (int y = 0; y < SCREEN_ROWS; y++)
            rows += text_row(look.text, y) + "\n";
        EXPECT_NE(text_row(look.text, 2).find(c.where), std::string::npos) << rows;
        EXPECT_NE(rows.find(c.more), std::string::npos) << rows;
        EXPECT_TRUE(look.run.screen == plain.run.screen) << "the screen dump is the game's";
        EXPECT_EQ(look.run.record, plain.run.record);
    }
}
