// The roster of monster types, and filling a monster record from it.
#include <cctype>
#include <cstring>

#include "combat/monster_calc.h"
#include "combat/monster_roster.h"

static const char MODULE_NAME[] = "monster";

struct MonsterRosterEntry {
    int type;         // its MONSTER_ number, which is its place here
    const char *text; // habitat letter, then the name, all lower case
    int strength;
    int psi;
};

static constexpr MonsterRosterEntry MONSTER_ROSTER[] = {
    {MONSTER_WOLFEN, "awolfen", 9, 0},
    {MONSTER_HOB_GOBLIN, "ahob-goblin", 9, 0},
    {MONSTER_ORC, "aorc", 9, 0},
    {MONSTER_FIRE_IMP, "efire-imp", 7, 3},
    {MONSTER_ROCK_TROLL, "grock-troll", 19, 0},
    {MONSTER_HARPY, "eharpy", 10, 12},
    {MONSTER_OGRE, "aogre", 23, 0},
    {MONSTER_BARROW_WIGHT, "bbarrow-wight", 0, 25},
    {MONSTER_CENTAUR, "hcentaur", 18, 14},
    {MONSTER_FIRE_GIANT, "efire-giant", 26, 20},
    {MONSTER_THUNDER_LIZARD, "vthunder-lizard", 50, 0},
    {MONSTER_MINOTAUR, "cminotaur", 35, 25},
    {MONSTER_WRAITH, "cwraith", 0, 30},
    {MONSTER_WYVERN, "fwyvern", 36, 12},
    {MONSTER_DRAGON, "bdragon", 50, 20},
    {MONSTER_RING_WRAITH, "cring-wraith", 0, 45},
    {MONSTER_BALROG, "abalrog", 50, 50},
    {MONSTER_WATER_IMP, "lwater-imp", 15, 15},
    {MONSTER_KRAKEN, "lkraken", 50, 0},
};

static constexpr bool monster_roster_in_order() {
    for (int type = 0; type < MONSTER_TYPES; type++)
        if (MONSTER_ROSTER[type].type != type) return false;
    return true;
}
static_assert(sizeof MONSTER_ROSTER / sizeof MONSTER_ROSTER[0] == MONSTER_TYPES, "an entry for every type");
static_assert(monster_roster_in_order(), "each type's number is its entry's place in the roster");

static char monster_upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

int monster_create(int type, MonsterRecord *monster) {
    IO_CHECK(monster, MODULE_NAME);
    if (type < 0 || type >= MONSTER_TYPES) return MONSTER_TYPES;

    const MonsterRosterEntry *entry = &MONSTER_ROSTER[type];
    // Only the text and its terminator are written: the rest of the field keeps what it held.
    std::strcpy(monster->name, entry->text);
    monster->strength = entry->strength;
    monster->psi = entry->psi;
    monster->habitat = monster_upper(monster->name[0]);
    std::memmove(monster->name, monster->name + 1, std::strlen(monster->name + 1) + 1);
    monster->name[0] = monster_upper(monster->name[0]);
    return 0;
}
