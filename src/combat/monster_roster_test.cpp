// The monster roster and the filling of a monster record.
#include <gtest/gtest.h>

#include <cstring>

#include "combat/monster.h"

namespace {

// Compares monster_create with a separately written table of the expected monsters, then looks at
// the bytes it must leave alone. Records are first filled with a marker byte, so a write in the
// wrong place, or one left out, shows up. The remaining tests cover types outside the roster and a
// null record.
struct RosterRow {
    int type;
    const char *name;
    char habitat;
    int strength;
    int psi;
};

// Spelled out as the caller sees it: the roster's "efire-imp" must come back as habitat 'E' and
// name "Fire-imp".
const RosterRow ROSTER[] = {
    {0, "Wolfen", 'A', 9, 0},        {1, "Hob-goblin", 'A', 9, 0},       {2, "Orc", 'A', 9, 0},
    {3, "Fire-imp", 'E', 7, 3},      {4, "Rock-troll", 'G', 19, 0},      {5, "Harpy", 'E', 10, 12},
    {6, "Ogre", 'A', 23, 0},         {7, "Barrow-wight", 'B', 0, 25},    {8, "Centaur", 'H', 18, 14},
    {9, "Fire-giant", 'E', 26, 20},  {10, "Thunder-lizard", 'V', 50, 0}, {11, "Minotaur", 'C', 35, 25},
    {12, "Wraith", 'C', 0, 30},      {13, "Wyvern", 'F', 36, 12},        {14, "Dragon", 'B', 50, 20},
    {15, "Ring-wraith", 'C', 0, 45}, {16, "Balrog", 'A', 50, 50},        {17, "Water-imp", 'L', 15, 15},
    {18, "Kraken", 'L', 50, 0},
};

MonsterRecord filled_with(char byte) {
    MonsterRecord monster;
    std::memset(&monster, byte, sizeof monster);
    return monster;
}

} // namespace

TEST(MonsterCreate, FillsEveryTypeFromTheRoster) {
    for (const RosterRow &row : ROSTER) {
        MonsterRecord monster = filled_with('#');
        ASSERT_EQ(monster_create(row.type, &monster), 0) << row.name;
        EXPECT_STREQ(monster.name, row.name);
        EXPECT_EQ(monster.habitat, row.habitat) << row.name;
        EXPECT_EQ(monster.strength, row.strength) << row.name;
        EXPECT_EQ(monster.psi, row.psi) << row.name;
    }
}

TEST(MonsterCreate, WritesOnlyTheStoredTextAndItsTerminator) {
    // "aorc" is copied with its terminator into bytes 0-4 and then moved one place left.
    MonsterRecord monster = filled_with('#');
    monster_create(2, &monster);
    // Compared as raw bytes, since a string comparison would stop at the first terminator and miss
    // the second one, left in byte 4 by the move.
    EXPECT_EQ(std::memcmp(monster.name, "Orc\0\0###", 8), 0);
    for (size_t i = 5; i < sizeof monster.name; i++)
        EXPECT_EQ(monster.name[i], '#') << "byte " << i;
    EXPECT_EQ(std::memcmp(monster.padding, "###", 3), 0);
}

TEST(MonsterCreate, TypeOutsideTheRosterAnswersItsSizeAndChangesNothing) {
    // Takes in the first number past the end, 19, and both limits of int.
    for (int type : {19, 999, -1, -2147483647 - 1, 2147483647}) {
        MonsterRecord monster = filled_with('%');
        MonsterRecord before = monster;
        EXPECT_EQ(monster_create(type, &monster), MONSTER_TYPES) << type;
        EXPECT_EQ(std::memcmp(&monster, &before, sizeof monster), 0) << type;
    }
}

TEST(MonsterCreateDeathTest, NullRecordIsABrokenContractWhateverTheType) {
    EXPECT_EXIT(monster_create(3, nullptr), testing::ExitedWithCode(1), "Error at [0-9]+ of monster");
    // The null check comes before the range check, so type 999 ends the program here instead of
    // answering 19.
    EXPECT_EXIT(monster_create(999, nullptr), testing::ExitedWithCode(1), "Error at [0-9]+ of monster");
}
