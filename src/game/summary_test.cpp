// Tests of the end of a game's summary: its facts for each way a game ends, their lines kept to the
// grid's width, and the page with the newest messages and the question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/message_log.h"
#include "game/player.h"
#include "game/summary.h"
#include "tests/headless_support.h"
#include "tests/test_record.h"

namespace {

// Ends each line with a bar, so a search for "|text|" matches only a whole line and also shows
// where the wrapping broke. The first line has no bar before it and is looked for at position 0
// instead. The width check sits here so that each test that joins its lines makes it.
std::string joined(const std::vector<std::string> &lines) {
    std::string all;
    for (const std::string &line : lines) {
        EXPECT_LE(line.size(), 40u) << line;
        all += line + "|";
    }
    return all;
}

// Runs one record through four endings and looks for the exact line breaks of the sentence about
// the end, then for the parts that must stay the same whichever way the game ended.
TEST(Summary, EachWayAGameEnds) {
    headless_start("");
    GameRecord record = test_record();
    record.turns = 55;
    record.treasure = 340;
    record.experience = 120;
    struct Case {
        Ending ending;
        SummaryNotes notes;
        std::string says;
    };
    Ending died;
    died.how = ENDING_DIED;
    died.place = "in a swamp";
    died.cause = "a blow of the evil Orc";
    Ending saved;
    saved.how = ENDING_SAVED;
    saved.saved_slot = 3;
    Ending quit_after_failed_save;
    quit_after_failed_save.how = ENDING_QUIT;
    quit_after_failed_save.failed_slot = 2;
    // With the file name added the path has 67 characters and no space, so it must be cut after
    // the 40th.
    SummaryNotes here;
    here.slot_dir = "/home/someone/games/a-rather-long-directory-name/durnak";
    // Same directory as the native case, so only the replay flag can be what keeps the path away.
    SummaryNotes replayed = here;
    replayed.replayed = true;
    SummaryNotes stopped;
    stopped.recording = "This game's recording stopped early: No space left on device.";
    stopped.more_time = "Played with more time to answer.";
    const Case cases[] = {
        {died, SummaryNotes(), "|Died in a swamp by a blow of the evil|Orc.|"},
        {saved, here,
         "|Saved into slot 3:|/home/someone/games/a-rather-long-direct|ory-name/durnak/DURNAK3.DAT|"},
        {saved, replayed, "|Saved into slot 3.|"},
        {quit_after_failed_save, stopped, "|Quit without saving.|The save into slot 2 failed.|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        std::string all = joined(summary_facts(&record, c.ending, c.notes));
        EXPECT_EQ(all.find("Tester the Warrior|"), 0u) << all;
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
        // The leading bar belongs to the blank line before the turns. The rating is taken from the
        // game's own function, so this checks its place and not its value.
        EXPECT_NE(
            all.find("|Turns 55  Treasure 340  Experience 120|Rating " + player_rating_text(&record) + "|"),
            std::string::npos)
            << all;
        // Only the first 30 characters are searched, because a longer note wraps and a bar would
        // then fall inside it; the recording note breaks after 39.
        for (const std::string &note : {c.notes.recording, c.notes.more_time}) {
            if (note.empty()) continue;
            EXPECT_NE(all.find(note.substr(0, 30)), std::string::npos) << all;
        }
    }
}

// The breaks test the wrapper at its limit: "Played with more time to answer: 2 times" is exactly
// 40 characters and stays on one row, while "untimed." would bring its row to 41 and moves down.
TEST(Summary, AGamePlayedWithMoreTimeSaysHowMuch) {
    GameRecord record = test_record();
    Ending quit;
    quit.how = ENDING_QUIT;
    const struct {
        int factor;
        const char *says; // "" for nothing said
    } cases[] = {{1, ""},
                 {2, "|Played with more time to answer: 2 times|as long.|"},
                 {5, "|Played with more time to answer: 5 times|as long.|"},
                 {0, "|Played with more time to answer:|untimed.|"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.factor);
        SummaryNotes notes;
        notes.more_time = summary_more_time(c.factor);
        std::string all = joined(summary_facts(&record, quit, notes));
        // The empty case needs a branch of its own, since a search for an empty string succeeds in
        // any text.
        if (c.says[0] == '\0')
            EXPECT_EQ(all.find("more time"), std::string::npos) << all;
        else
            EXPECT_NE(all.find(c.says), std::string::npos) << all;
    }
}

TEST(Summary, TheAmuletItsStonesAndTheHelm) {
    headless_start("");
    GameRecord record = test_record();
    record.amulet = 1;
    record.amulet_stones = 4;
    record.helm = 1;
    std::string all = joined(summary_facts(&record, Ending(), SummaryNotes()));
    EXPECT_NE(all.find("|The Amulet of Alarian, with 4 of its|stones|The Helm of Evanna|"), std::string::npos)
        << all;
    // The stones stay at 4 here, so this also shows that they are not mentioned without the
    // Amulet.
    record.amulet = record.helm = 0;
    all = joined(summary_facts(&record, Ending(), SummaryNotes()));
    EXPECT_NE(all.find("|The Amulet not found|The Helm not found|"), std::string::npos) << all;
}

TEST(Summary, ThePageShowsTheNewestMessagesThatFitAndTheQuestion) {
    headless_start("");
    message_log_clear();
    // More messages than the page has rows, so the list must reach down to row 25 and leave the
    // oldest out.
    for (int i = 0; i < 50; i++)
        message_log_add("message " + std::to_string(i));
    GameRecord record = test_record();
    IoOverlayPage page;
    summary_page(summary_facts(&record, Ending(), SummaryNotes()), &page);
    // A glyph row has no terminator, hence the explicit length.
    auto row = [&](int y) { return std::string(reinterpret_cast<const char *>(page.glyph[y]), 40); };
    EXPECT_EQ(row(25).substr(0, 10), "message 49");
    EXPECT_EQ(row(27).find("Play again? Y/N"), 12u);
    // Every row from the heading down is a message, in order, the newest last.
    int heading = 0;
    // The bound ends the search when there is no heading, and the assertion below then stops the
    // test before any row is compared.
    while (heading < 25 && row(heading).find("The last messages:") != 0)
        heading++;
    ASSERT_LT(heading, 25);
    // Counts back from the bottom: row 25 holds message 49, row 24 message 48. A gap, a repeat or
    // a reversed order fails at its row.
    for (int y = heading + 1; y <= 25; y++)
        EXPECT_EQ(row(y).substr(0, 10), "message " + std::to_string(49 - (25 - y))) << y;
    // The log outlives the test, so it is emptied again for those that run after it.
    message_log_clear();
}

} // namespace
