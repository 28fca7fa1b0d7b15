// How a game ended, noted as it happens, outside the record: the record keeps the last monster met even
// when an event or the player's own blow was what took the last stamina. For the end of a game's summary.
#pragma once

#include <string>

#include "game/record.h"

enum EndingHow { ENDING_PLAYING, ENDING_DIED, ENDING_SAVED, ENDING_QUIT };

struct Ending {
    EndingHow how = ENDING_PLAYING;
    std::string cause;    // what took the last stamina, "" when nothing was noted
    std::string place;    // where the character died
    int saved_slot = -1;  // the slot the game was saved into
    int failed_slot = -1; // the slot of the last save that failed, -1 when none did
};

// A new game: nothing noted.
void ending_reset();
// Called where stamina falls: the first cause that leaves the character without stamina is kept, until
// the Amulet gives a new life (ending_revived).
void ending_note_harm(const GameRecord *record, const std::string &cause);
void ending_revived();
// The game's end itself.
void ending_died(const GameRecord *record);
void ending_saved(int slot, bool kept);
void ending_quit();

const Ending &ending_now();

// Where the character stands, as the summary names it: "on the overland map", "in a woods", "on the
// tower's floor 3" ...
std::string ending_place(const GameRecord *record);
