// Combat: the monster roster, the encounter and its fight, the monster's attacks, the player's strikes and
// spells.
#pragma once

#include "combat/monster_roster.h"
#include "game/record.h"

// How long a fight's questions wait for their answer (the surprise, a strike, a spell), in milliseconds.
enum { MONSTER_ANSWER_MS = 1500 };

enum { SPELL_SHIELDED = 1, SPELL_BEYOND = 2, SPELL_EXHAUSTED = 3, SPELL_FAILED = 4, SPELL_DONE = 5 };

void monster_encounter(GameRecord *record);

// The stages of an encounter, in the order monster_encounter runs them.
// Draws types until one lives among the habitat letters; fills record->monster and returns its type.
int monster_choose(GameRecord *record, const char *letters);
// Scales the chosen monster to the place and the player; sets reward and prowess.
void monster_scale(GameRecord *record, int type);
enum { SURPRISE_NONE = 0, SURPRISE_ATTACK = 1, SURPRISE_RETREAT = 2 };
// The surprise roll and its question; answers one of the SURPRISE_ values.
int monster_surprise(GameRecord *record);
// Alternates the two sides' turns until one of them is spent; type is the monster's (MONSTER_ values).
void monster_fight(GameRecord *record, int type, int player_first);

// The monster's turn: a strike or a lightning bolt.
void monster_attack(GameRecord *record, int type);
void monster_strike(GameRecord *record);
void monster_bolt(GameRecord *record);

void player_turn(GameRecord *record);
void player_strike(GameRecord *record, int key);
void player_spell(GameRecord *record);
int spell_sleep(GameRecord *record);
int spell_psi_lance(GameRecord *record);
int spell_bolt(GameRecord *record);
