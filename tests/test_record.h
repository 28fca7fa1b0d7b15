// Test support: the record every suite starts from. Each suite's own record says only how it differs.
#pragma once

#include <cstring>

#include "game/record.h"
#include "scenes/class.h"

// Tester the Warrior on the overland map, at the left castle's door, with a new character's
// strengths and no goal held.
inline GameRecord test_record() {
    GameRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.name, "Tester");
    std::strcpy(record.class_name, "Warrior");
    record.scenes[0].kind = KIND_OVERLAND;
    record.scenes[0].x = 1;
    record.scenes[0].y = 8;
    record.area_level = 1;
    record.psi_factor = 1.0;
    record.combat_factor = 1.0;
    record.combat_str = 30;
    record.psi_str = 30;
    record.stamina = 100;
    return record;
}
