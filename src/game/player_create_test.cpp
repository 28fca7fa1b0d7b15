// Tests of character creation: the name entry, the class menu and the record of a new game.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "game/main.h"
#include "game/player.h"
#include "game/player_test_support.h"
#include "io/rng.h"
#include "scenes/class.h"
#include "tests/headless_support.h"

namespace {

// Plays scripted keys into the name entry and class menu on the headless back end and checks the
// returned number, the name and the screen cells, then creates records and checks their fields and
// leftover bytes. headless_start comes first in each case: it takes the keys as words parted by
// blanks and, where given, the clock value that player_create seeds from. The class numbers that
// the menu tests get back for odd keys are fed to player_create again, which ties the two halves
// together.
struct NameCase {
    const char *keys;
    const char *name;
    const char *shown; // row 6 from column 16 once Enter is pressed
};

TEST(EnterCharacter, NameEntry) {
    const NameCase cases[] = {
        {"f r e d ENTER", "Fred", "Fred----"},
        {"ENTER BACKSPACE a ENTER", "A", "A-------"},
        {"A B C D E F G H I ENTER", "Abcdefgh", "Abcdefgh"},
        {"A B C D E F G H I BACKSPACE J K ENTER", "Abcdefgj", "Abcdefgj"},
        {"1 SPACE a 2 ! b ESC ENTER", "Ab", "Ab------"},
        {"a b c BACKSPACE BACKSPACE BACKSPACE BACKSPACE d e ENTER", "De", "De------"},
    };
    for (const NameCase &c : cases) {
        // The added 1 answers the class menu. A return of 1 with no tokens left shows that the
        // name entry took exactly its own keys and stopped at the right Enter.
        headless_start((std::string(c.keys) + " 1").c_str());
        char name[NAME_BUFFER_SIZE];
        EXPECT_EQ(enter_character(name), 1) << c.keys;
        EXPECT_STREQ(name, c.name) << c.keys;
        EXPECT_EQ(headless_tokens_left(), 0) << c.keys;
        EXPECT_EQ(Screen::live().text(16, 6, 8), c.shown) << c.keys;
        size_t letters = std::strlen(c.name);
        // Typed letters are white and the dashes still to fill are blue, so the colour must change
        // exactly at the name's length.
        for (int x = 16; x < 24; x++)
            EXPECT_EQ(Screen::live().colour(x, 6),
                      x - 16 < static_cast<int>(letters) ? COLOUR_WHITE : COLOUR_BLUE);
    }
}

TEST(EnterCharacter, ClassMenu) {
    headless_start("z ENTER 4");
    char name[NAME_BUFFER_SIZE];
    EXPECT_EQ(enter_character(name), 4);
    // Centring on 40 columns: 38 characters start at column 1, and the 31 of the second heading
    // leave 9 blanks and start at column 5.
    EXPECT_EQ(Screen::live().text(1, 3, 38), "Please enter a name for your character");
    EXPECT_EQ(Screen::live().colour(1, 3), COLOUR_YELLOW);
    EXPECT_EQ(Screen::live().text(5, 10, 31), "Please select a character class");
    EXPECT_EQ(Screen::live().colour(5, 10), COLOUR_YELLOW);
    // Padded to the nine letters of Barbarian, so that the cells behind a shorter name are checked
    // to be blank as well.
    const char *const names[] = {"Wizard   ", "Thinker  ", "Barbarian", "Warrior  ", "Cleric   "};
    for (int i = 0; i < 5; i++) {
        int row = 12 + 2 * i;
        EXPECT_EQ(Screen::live().glyph(10, row), '1' + i);
        EXPECT_EQ(Screen::live().colour(10, row), COLOUR_CYAN);
        EXPECT_EQ(Screen::live().text(20, row, 9), names[i]);
        EXPECT_EQ(Screen::live().colour(20, row), COLOUR_GREEN);
    }
}

// The menu subtracts '0' from whatever key it gets. The x arrives as 'X' and gives 88 - 48 = 40,
// Enter gives 13 - 48 = -35 and the space bar 32 - 48 = -16.
TEST(EnterCharacter, AnyKeyAtTheMenuGivesANumber) {
    const struct {
        const char *key;
        int number;
    } cases[] = {
        {"1", 1}, {"5", 5}, {"0", 0}, {"9", 9}, {"x", 'X' - '0'}, {"ENTER", 13 - '0'}, {"SPACE", ' ' - '0'}};
    for (const auto &c : cases) {
        headless_start((std::string("B ENTER ") + c.key).c_str());
        char name[NAME_BUFFER_SIZE];
        EXPECT_EQ(enter_character(name), c.number) << c.key;
    }
}

bool all_zero(const void *data, size_t size) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; i++)
        if (p[i] != 0) return false;
    return true;
}

// stamina_shown is 125 less the whole part of 12.5 times psi_factor. For the Thinker 12.5 * 1.5 =
// 18.75, cut to 18, which leaves 107.
TEST(PlayerCreate, EachClassAndTheDolt) {
    const struct {
        int number;
        const char *name;
        double psi_factor, combat_factor;
        int combat_str, psi_str, stamina_shown;
    } cases[] = {
        {1, "Wizard", 2.0, 0.2, 22, 28, 100},      {2, "Thinker", 1.5, 0.75, 24, 26, 107},
        {3, "Barbarian", 0.5, 2.0, 28, 22, 119},   {4, "Warrior", 1.0, 1.5, 26, 24, 113},
        {5, "Cleric", 1.25, 1.0, 25, 25, 110},     {0, "Dolt", 1.0, 1.0, 20, 20, 113},
        {6, "Dolt", 1.0, 1.0, 20, 20, 113},        {'X' - '0', "Dolt", 1.0, 1.0, 20, 20, 113},
        {13 - '0', "Dolt", 1.0, 1.0, 20, 20, 113},
    };
    for (const auto &c : cases) {
        // Gives each case its own clock value; the negative number for Enter wraps in unsigned
        // arithmetic, so 1000 - 35 = 965.
        headless_start("", 1000u + static_cast<uint32_t>(c.number));
        GameRecord record;
        // Filled with a non-zero byte so that a field player_create fails to set shows up instead
        // of passing as zero by luck.
        std::memset(&record, 0xcd, sizeof record);
        player_create(c.number, &record);

        EXPECT_STREQ(record.class_name, c.name) << c.number;
        EXPECT_EQ(double{record.psi_factor}, c.psi_factor) << c.number;
        EXPECT_EQ(double{record.combat_factor}, c.combat_factor) << c.number;
        EXPECT_EQ(record.combat_str, c.combat_str) << c.number;
        EXPECT_EQ(record.psi_str, c.psi_str) << c.number;
        EXPECT_EQ(record.stamina, 150) << c.number;
        EXPECT_EQ(double{record.experience}, 5.0);
        EXPECT_EQ(record.treasure, 0);
        EXPECT_EQ(record.turns, 0);
        EXPECT_STREQ(record.name, "John Doe");
        EXPECT_EQ(record.scene_index, 0);
        EXPECT_EQ(record.scenes[0].kind, KIND_OVERLAND);
        EXPECT_EQ(record.scenes[0].x, 1);
        EXPECT_EQ(record.scenes[0].y, 8);
        EXPECT_TRUE(player_record_is_valid(&record)) << c.number;

        // Drawing the panel clamps the record itself. Stamina falls from 150 to the class limit,
        // while combat_str stays, since the lowest combat limit here is the Wizard's 77 - 2 * 5 =
        // 67.
        player_show_status(&record);
        EXPECT_EQ(record.stamina, c.stamina_shown) << c.number;
        EXPECT_EQ(record.combat_str, c.combat_str) << c.number;
    }
}

TEST(PlayerCreate, EverythingElseIsZero) {
    headless_start("", 77);
    GameRecord record;
    std::memset(&record, 0xcd, sizeof record);
    player_create(3, &record);
    // Covers the scenes from the second to the last; the first is left out because its kind, seed
    // and position are set.
    EXPECT_TRUE(all_zero(&record.scenes[1], sizeof record.scenes - sizeof record.scenes[0]));
    EXPECT_EQ(record.scenes[0].under_glyph, 0);
    EXPECT_EQ(record.scenes[0].under_colour, 0);
    EXPECT_EQ(record.game_over, 0);
    EXPECT_EQ(record.area_level, 0);
    // Joined by OR, so a single stray bit in one of the four fails the check.
    EXPECT_EQ(record.amulet | record.amulet_stones | record.helm | record.in_combat, 0);
    EXPECT_EQ(record.exit_turn, 0);
    EXPECT_EQ(double{record.prowess}, 0.0);
    EXPECT_EQ(double{record.reward}, 0.0);
    EXPECT_TRUE(all_zero(&record.monster, sizeof record.monster));
    EXPECT_EQ(record.monster_staggered, 0);
    // "John Doe" and its zero take 9 bytes, and "Barbarian" and its zero take 10; the rest of each
    // array must be clear.
    EXPECT_TRUE(all_zero(record.name + 9, sizeof record.name - 9));
    EXPECT_TRUE(all_zero(record.class_name + 10, sizeof record.class_name - 10));

    // The entry point copies a typed name over the default; the tail of the default stays behind it.
    std::strcpy(record.name, "Al");
    const char expected[17] = {'A', 'l', 0, 'n', ' ', 'D', 'o', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record.name, expected, sizeof expected), 0);
    EXPECT_TRUE(player_record_is_valid(&record));
}

TEST(PlayerCreate, OverlandSeedIsTheFirstDrawAfterSeedingFromTheClock) {
    const uint32_t clocks[] = {1, 2, 0xfffffffeu};
    int32_t seeds[3];
    for (int i = 0; i < 3; i++) {
        headless_start("", clocks[i]);
        GameRecord record;
        player_create(1, &record);
        seeds[i] = record.scenes[0].seed;
        // Seeding again with the same clock value repeats the sequence, so the stored seed matches
        // only if player_create drew nothing before it.
        rng_srand(clocks[i]);
        EXPECT_EQ(seeds[i], rng_rand()) << clocks[i];
    }
    EXPECT_NE(seeds[0], seeds[1]);
    EXPECT_NE(seeds[1], seeds[2]);
}

// The broken check ends the process with status 1, so the call runs in a child process. The
// pattern accepts any number, which keeps the test valid when lines move.
TEST(PlayerCreateDeathTest, NullRecordIsABrokenContract) {
    EXPECT_EXIT(
        {
            headless_start("");
            player_create(1, nullptr);
        },
        ::testing::ExitedWithCode(1), "Error at [0-9]+ of player");
}

} // namespace
