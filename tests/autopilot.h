// Test support: an autopilot that plays the game toward its goals by reading the screen and the record
// before every key: it walks by the shortest way to entrances, doors, treasure, stairs and exits, answers
// fights with strikes and spells, and calls up the rating once the goals are held.
#pragma once

#include <cstdint>
#include <string>

#include "tests/in_process.h"

struct PilotGoal {
    int amulet = 1;
    int amulet_stones = 6;
    int helm = 1;
};

struct PilotOptions {
    PilotGoal goal;
    int key_limit = 5000; // the pilot gives up (and the keys run out) after this many keys
};

struct PilotRun {
    InProcessRun game;
    int deaths = 0;          // 1 when the player died: the pilot stops there
    int invalid_records = 0; // turn prompts at which the record broke an invariant
    bool rated = false;      // it stopped at the rating, every goal held
};

// Plays from the script's keys on (they normally load a slot), then with the pilot's.
PilotRun pilot_play(const GameDir &dir, const std::string &script, uint32_t clock,
                    const PilotOptions &options);
