// The player module: record and save slots, character creation, status panel and rating,
// message line, screen redraw and the map frame.
#pragma once

#include <string>

#include "game/record.h"

// Message line (SCREEN_MESSAGE_ROW); delays in units of 5 ms.
void player_message(const char *text, int n);
// How long the news of an event stands (1.4 s): a treasure, a castle, a square's event, a blow that
// misses or does no harm, the energy bolt, a save or a slot that fails.
enum { MESSAGE_DELAY_LONG = 280 };
void player_delay(int n);

// Status panel and rating.
void player_show_status(GameRecord *record);
void player_show_rating(GameRecord *record);
// The rating E shows, 0 to 28, and as E writes it.
double player_rating(const GameRecord *record);
std::string player_rating_text(const GameRecord *record);
void player_clamp_stats(GameRecord *record);
int player_combat_limit(double psi_factor);
int player_psi_limit(double psi_factor);
int player_stamina_limit(double psi_factor);

// Save slots.
const char *player_slot_name();
// Saves to a slot the player picks; 1 when the slot now holds the record, 0 when saving failed
// (the old slot is left as it was and the player has been told).
int player_save(GameRecord *record);
int player_load(GameRecord *record);
// What a slot file holds, read as the load reads it (nothing is written): a game that passes the load
// check (copied to *out), nothing, or something no load accepts.
enum SlotHolds { SLOT_HOLDS_GAME, SLOT_HOLDS_NOTHING, SLOT_HOLDS_UNUSABLE };
SlotHolds player_slot_peek(const char *name, GameRecord *out);

// The load-time check: 1 when the record keeps every invariant the game relies on.
int player_record_is_valid(const GameRecord *record);

// Character creation.
int enter_character(char *name);
void player_create(int class_number, GameRecord *record);

// Screen redraw for the current scene, and the frame of the map area.
void player_redraw(GameRecord *record);
void draw_border(int glyph);
