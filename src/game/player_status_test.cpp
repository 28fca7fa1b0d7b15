// Tests of the status panel, the limits and floors of the statistics, and the rating.
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "game/player.h"
#include "game/player_test_support.h"
#include "tests/headless_support.h"

namespace {

// Drives the status panel and the rating against the headless screen and reads back text, colours
// and the record. player_show_status first holds the statistics within their limits, writing the
// result into the record, and then draws, so one call is checked on both sides. The limits
// themselves are also called directly with ordinary and extreme factors. The rating waits for a
// key and wipes its rows afterwards, so its tests look at a snapshot taken while it waited.
class PlayerStatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The script is empty because drawing the panel reads no key.
        headless_start("");
        record = player_test_record();
    }
    GameRecord record;
};

TEST_F(PlayerStatusTest, PanelShowsEveryValueInPlace) {
    std::strcpy(record.name, "Fred");
    std::strcpy(record.class_name, "Wizard");
    // Factor 2.0 sets the limits at 67 for combat, 777 for psi and 100 for stamina, so of the
    // values below only the stamina of 150 is cut.
    record.psi_factor = 2.0;
    record.treasure = 1234;
    // Shown as a whole number and rounded, so 5.6 appears as 6.
    record.experience = 5.6;
    record.turns = 7;
    record.combat_str = 22;
    record.psi_str = 28;
    record.stamina = 150;
    io_clear_screen();
    player_show_status(&record);

    EXPECT_EQ(Screen::live().row(19), "Fred the Wizard" + std::string(25, ' '));
    EXPECT_EQ(Screen::live().row(20), "Treasure   1234     Combat Str 22       ");
    EXPECT_EQ(Screen::live().row(21), "Experience 6        PSI Str    28       ");
    EXPECT_EQ(Screen::live().row(22), "Turns      7        Stamina    100      ");
    EXPECT_EQ(Screen::live().colour(0, 19), COLOUR_WHITE);
    EXPECT_EQ(Screen::live().colour(0, 20), COLOUR_GREEN);
    EXPECT_EQ(Screen::live().colour(20, 22), COLOUR_GREEN);
    EXPECT_EQ(Screen::live().colour(11, 21), COLOUR_YELLOW);
    EXPECT_EQ(Screen::live().colour(31, 22), COLOUR_YELLOW);
    // The limit is applied to the record itself, not just to the text on the panel.
    EXPECT_EQ(record.stamina, 100);
}

// Each format pads to its width, so a value that fits it covers a longer one drawn before.
TEST_F(PlayerStatusTest, ShorterValuesCoverLongerOnes) {
    // 123456 fills all six columns of its field. The screen is not cleared between the two calls,
    // so an unpadded 5 would leave 523456 standing.
    record.treasure = 123456;
    record.turns = 9999;
    record.stamina = 113;
    player_show_status(&record);
    record.treasure = 5;
    record.turns = 1;
    record.stamina = 7;
    player_show_status(&record);
    EXPECT_EQ(Screen::live().text(11, 20, 6), "5     ");
    EXPECT_EQ(Screen::live().text(11, 22, 4), "1   ");
    EXPECT_EQ(Screen::live().text(31, 22, 6), "7     ");
}

TEST_F(PlayerStatusTest, MonsterLineOnlyDuringAnEncounter) {
    std::strcpy(record.monster.name, "Goblin");
    record.monster.strength = 12;
    // A negative psi is raised to 0 before the line is drawn, both on the screen and in the
    // record.
    record.monster.psi = -4;
    record.in_combat = 1;
    player_show_status(&record);
    EXPECT_EQ(Screen::live().row(23), "Goblin              M Str =    12  0    ");
    EXPECT_EQ(Screen::live().colour(0, 23), COLOUR_CYAN);
    EXPECT_EQ(Screen::live().colour(20, 23), COLOUR_GREEN);
    EXPECT_EQ(Screen::live().colour(31, 23), COLOUR_YELLOW);
    EXPECT_EQ(record.monster.psi, 0);

    // The monster's values stay as they were; the change of in_combat alone must get the row
    // redrawn as blank.
    record.in_combat = 0;
    player_show_status(&record);
    EXPECT_EQ(Screen::live().row(23), std::string(40, ' '));
}

// Lets a row of the table below name a field before there is a record to point into.
enum Stat { COMBAT, PSI, STAMINA, MONSTER_STRENGTH, MONSTER_PSI };

// The pointer leads into the given record, so it serves both to set the value before the call and
// to read it after. Null comes back only for a value outside the enum.
int32_t *stat_field(GameRecord *record, Stat stat) {
    switch (stat) {
    case COMBAT: return &record->combat_str;
    case PSI: return &record->psi_str;
    case STAMINA: return &record->stamina;
    case MONSTER_STRENGTH: return &record->monster.strength;
    case MONSTER_PSI: return &record->monster.psi;
    }
    return nullptr;
}

// The upper limits follow psi_factor, while the floors are fixed: 7 for psi, 0 for stamina and for
// both monster values. Combat strength has no floor, so -40 stays -40.
TEST_F(PlayerStatusTest, LimitsAndFloorsAreApplied) {
    const struct {
        double psi_factor;
        Stat stat;
        int32_t before, after;
    } cases[] = {
        {2.0, STAMINA, 150, 100},
        {2.0, PSI, 3, 7},
        {1.0, PSI, 6, 7},
        {1.0, PSI, 7, 7},
        {1.0, STAMINA, -25, 0},
        {1.0, STAMINA, 0, 0},
        {2.0, PSI, 900, 777},
        {2.0, COMBAT, 80, 67},
        {1.0, COMBAT, -40, -40},
        {0.5, STAMINA, 120, 119},
        {0.5, PSI, 89, 89},
        {1.5, COMBAT, 74, 73},
        {1.0, MONSTER_STRENGTH, -3, 0},
        {1.0, MONSTER_PSI, -1, 0},
        {1.0, MONSTER_PSI, 9, 9},
    };
    for (const auto &c : cases) {
        record.psi_factor = c.psi_factor;
        *stat_field(&record, c.stat) = c.before;
        player_show_status(&record);
        EXPECT_EQ(*stat_field(&record, c.stat), c.after) << c.psi_factor << " " << c.stat << " " << c.before;
        if (c.stat == STAMINA) {
            // The expected text is the number padded to six columns: 100 and six blanks, cut to
            // six characters, give 100 and three blanks.
            EXPECT_EQ(Screen::live().text(31, 22, 6), (std::to_string(c.after) + "      ").substr(0, 6));
        }
        // Starts the next case from a fresh record, so that neither the factor nor a changed
        // statistic carries over.
        record = player_test_record();
    }
}

TEST(PlayerLimits, ClassTable) {
    // Between factor 0.5 and 2.0 the psi limit climbs from 89 to 777, while the combat limit falls
    // from 77 to 67 and the stamina limit from 119 to 100.
    const struct {
        double psi_factor;
        int combat, psi, stamina;
    } classes[] = {
        {2.0, 67, 777, 100}, {1.5, 73, 241, 107},  {0.5, 77, 89, 119},
        {1.0, 75, 117, 113}, {1.25, 75, 157, 110},
    };
    for (const auto &c : classes) {
        EXPECT_EQ(player_combat_limit(c.psi_factor), c.combat) << c.psi_factor;
        EXPECT_EQ(player_psi_limit(c.psi_factor), c.psi) << c.psi_factor;
        EXPECT_EQ(player_stamina_limit(c.psi_factor), c.stamina) << c.psi_factor;
    }
}

// Whatever a record holds, the limits come out as ints without an undefined conversion.
TEST(PlayerLimits, OutlandishFactorsSaturate) {
    const double inf = std::numeric_limits<double>::infinity();
    // Converting a double outside the range of int is undefined in C++, so such results stop at
    // the nearest end: psi grows with the factor and ends at INT_MAX, combat falls with it and
    // ends at INT_MIN.
    EXPECT_EQ(player_psi_limit(1e300), INT_MAX);
    EXPECT_EQ(player_combat_limit(1e300), INT_MIN);
    EXPECT_EQ(player_stamina_limit(inf), INT_MIN);
    EXPECT_EQ(player_stamina_limit(-inf), INT_MAX);
    // A NaN has no nearest end, so it is given as 0.
    EXPECT_EQ(player_psi_limit(std::nan("")), 0);
    EXPECT_EQ(player_combat_limit(std::nan("")), 0);
    // ln(0) is minus infinity and 1 to any power is 1.
    EXPECT_EQ(player_psi_limit(0.0), 117);
    // A negative number has no real logarithm, so this ends as 0 like the NaN above.
    EXPECT_EQ(player_psi_limit(-1.0), 0);
}

TEST(PlayerStatusDeathTest, NullRecordIsABrokenContract) {
    // The statement runs in a child process, which has to exit with code 1 and print the message;
    // the back end is therefore started inside it.
    EXPECT_EXIT(
        {
            headless_start("");
            player_show_status(nullptr);
        },
        ::testing::ExitedWithCode(1), "Error at [0-9]+ of player");
}

// A test must call headless_start_watching before shown(), or the snapshot would be one left by an
// earlier case.
class PlayerRatingTest : public ::testing::Test {
  protected:
    // Each case starts the back end itself, watching for the SPACE that ends the rating.
    void SetUp() override { record = player_test_record(); }
    // Shows the rating and gives rows 24-27 as they stood while it waited for the key.
    std::vector<std::string> shown() {
        // Returns only after the key is read, and by then the rows are blank again; the text
        // survives only in the snapshot of the last poll.
        player_show_rating(&record);
        EXPECT_EQ(headless_tokens_left(), 0);
        // Once the rating is over, the live screen must have all four rows cleared.
        for (int row = SCREEN_MESSAGE_ROW; row <= SCREEN_BOTTOM_ROW; row++)
            EXPECT_EQ(Screen::live().row(row), std::string(40, ' ')) << row;
        std::vector<std::string> rows;
        for (int row = SCREEN_MESSAGE_ROW; row <= SCREEN_BOTTOM_ROW; row++)
            rows.push_back(screen_at_key().row(row));
        return rows;
    }
    GameRecord record;
};

// A row of 40 columns: `left` from column 0 and, if given, `right` from column 20.
std::string padded(const std::string &left, const std::string &right = "") {
    // left may have at most 20 characters when right is given, and the whole row at most 40, since
    // the unsigned subtractions would wrap. Amulet Stones with 4 becomes 13 characters, 7 blanks,
    // the 4 and 19 blanks.
    std::string row = left;
    if (!right.empty()) row += std::string(20 - left.size(), ' ') + right;
    return row + std::string(40 - row.size(), ' ');
}

TEST_F(PlayerRatingTest, GoalLinesFollowTheRatingLine) {
    const std::string blank(40, ' ');
    // The goal lines close up: the amulet line takes row 25 when there is no helm and row 26 when
    // there is. Stones without the amulet, as in the first case, are not shown.
    const struct {
        int helm, amulet, stones;
        std::string row25, row26;
    } cases[] = {
        {0, 0, 3, blank, blank},
        {1, 0, 0, padded("You have the Helm of Evanna"), blank},
        {0, 1, 4, padded("Amulet Stones", "4"), blank},
        {1, 1, 6, padded("You have the Helm of Evanna"), padded("Amulet Stones", "6")},
    };
    for (const auto &c : cases) {
        headless_start_watching("SPACE");
        record.helm = c.helm;
        record.amulet = c.amulet;
        record.amulet_stones = c.stones;
        std::vector<std::string> rows = shown();
        // Neither helm, amulet nor stones change the rating, which stays at 2 in every case.
        EXPECT_EQ(rows[0], padded("Your rating is now", "2")) << c.helm << c.amulet;
        EXPECT_EQ(rows[1], c.row25) << c.helm << c.amulet;
        EXPECT_EQ(rows[2], c.row26) << c.helm << c.amulet;
        EXPECT_EQ(rows[3], blank);
    }
}

TEST_F(PlayerRatingTest, ValueIsRoundedAndHeldInRange) {
    // The rating is held between 0 and 28. The first two cases differ only in turns, and ten of
    // them take it from 2 to 0.
    const struct {
        int32_t treasure;
        double experience;
        int32_t turns;
        const char *shown;
    } cases[] = {
        {0, 5.0, 0, "2"},          // a new character: 2.19
        {0, 5.0, 10, "0"},         // below 0
        {100000000, 5.0, 0, "28"}, // far above 28
        {0, 50.0, 0, "6"},         // 5.74 is rounded, not cut
        {3000, 50.0, 20, "8"},     // 7.73
        {3000, 5.0, 100, "3"},     // 2.89
        {5, 6.0, 0, "3"},          // 2.51 with treasure / 3 taken as a real; 2.48 if cut to an integer
    };
    for (const auto &c : cases) {
        // Each case needs its own start, since the single SPACE is used up by the rating before
        // it.
        headless_start_watching("SPACE");
        record.treasure = c.treasure;
        record.experience = c.experience;
        record.turns = c.turns;
        EXPECT_EQ(shown()[0], padded("Your rating is now", c.shown)) << c.treasure << " " << c.turns;
    }
}

} // namespace
