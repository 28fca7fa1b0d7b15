// The roster of monster types, and filling a monster record from it.
#include <cctype>
#include <cstring>

#include "combat/monster.h"
#include "combat/monster_calc.h"

static const char MODULE_NAME[] = "monster";

struct MonsterType {
    const char *text; // habitat letter, then the name, all lower case
    int strength;
    int psi;
};

static const MonsterType MONSTER_ROSTER[MONSTER_TYPES] = {
    {"awolfen", 9, 0},       {"ahob-goblin", 9, 0},      {"aorc", 9, 0},
    {"efire-imp", 7, 3},     {"grock-troll", 19, 0},     {"eharpy", 10, 12},
    {"aogre", 23, 0},        {"bbarrow-wight", 0, 25},   {"hcentaur", 18, 14},
    {"efire-giant", 26, 20}, {"vthunder-lizard", 50, 0}, {"cminotaur", 35, 25},
    {"cwraith", 0, 30},      {"fwyvern", 36, 12},        {"bdragon", 50, 20},
    {"cring-wraith", 0, 45}, {"abalrog", 50, 50},        {"lwater-imp", 15, 15},
    {"lkraken", 50, 0},
};

static char monster_upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

int monster_create(int type, MonsterRecord *monster) {
    IO_CHECK(monster, MODULE_NAME);
    if (type < 0 || type >= MONSTER_TYPES) return MONSTER_TYPES;

    const MonsterType *entry = &MONSTER_ROSTER[type];
    // Only the text and its terminator are written: the rest of the field keeps what it held.
    std::strcpy(monster->name, entry->text);
    monster->strength = entry->strength;
    monster->psi = entry->psi;
    monster->habitat = monster_upper(monster->name[0]);
    std::memmove(monster->name, monster->name + 1, std::strlen(monster->name + 1) + 1);
    monster->name[0] = monster_upper(monster->name[0]);
    return 0;
}
