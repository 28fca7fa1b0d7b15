// Combat: the monster roster, the encounter and its fight, the monster's attacks, the player's strikes and spells.
#pragma once

#include "game/record.h"

enum { MONSTER_TYPES = 19 };

enum { SPELL_SHIELDED = 1, SPELL_BEYOND = 2, SPELL_EXHAUSTED = 3, SPELL_FAILED = 4, SPELL_DONE = 5 };

int monster_create(int type, MonsterRecord *monster);
void monster_encounter(GameRecord *record);

void monster_attack(GameRecord *record);
void monster_strike(GameRecord *record);
void monster_bolt(GameRecord *record);

void player_turn(GameRecord *record);
void player_strike(GameRecord *record, int key);
void player_spell(GameRecord *record);
int spell_sleep(GameRecord *record);
int spell_psi_lance(GameRecord *record);
int spell_bolt(GameRecord *record);
