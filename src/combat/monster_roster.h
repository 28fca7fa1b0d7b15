// The monster types, numbered as the roster lists them (monster_roster.cpp ties each number to its
// entry), and filling a monster record from the roster.
#pragma once

#include "game/record.h"

enum {
    MONSTER_WOLFEN,
    MONSTER_HOB_GOBLIN,
    MONSTER_ORC,
    MONSTER_FIRE_IMP,
    MONSTER_ROCK_TROLL,
    MONSTER_HARPY,
    MONSTER_OGRE,
    MONSTER_BARROW_WIGHT,
    MONSTER_CENTAUR,
    MONSTER_FIRE_GIANT,
    MONSTER_THUNDER_LIZARD,
    MONSTER_MINOTAUR,
    MONSTER_WRAITH,
    MONSTER_WYVERN,
    MONSTER_DRAGON,
    MONSTER_RING_WRAITH,
    MONSTER_BALROG,
    MONSTER_WATER_IMP,
    MONSTER_KRAKEN,
    MONSTER_TYPES
};

// Fills the monster's name, habitat, strength and PSI from the roster and returns 0; a type outside it
// leaves the monster as it was and returns MONSTER_TYPES.
int monster_create(int type, MonsterRecord *monster);
