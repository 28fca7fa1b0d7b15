// Choosing the monster of an encounter and scaling it to the place and to the player.
#include <cstring>

#include "combat/monster.h"
#include "combat/monster_calc.h"
#include "game/tiles.h"
#include "io/rng.h"

static const char MODULE_NAME[] = "monster";

// The last types, from the water imp on, are the only ones met on water.
enum { WATER_TYPES = MONSTER_TYPES - MONSTER_WATER_IMP };

static bool monster_lives_in(char habitat, const char *letters) {
    return habitat != '\0' && std::strchr(letters, habitat) != nullptr;
}

// Whether some draw could ever be accepted: without one the drawing would never end.
static bool monster_any_can_live(const GameRecord *record, const char *letters, bool water) {
    MonsterRecord scratch{};
    for (int type = water ? MONSTER_WATER_IMP : 0; type < MONSTER_TYPES; type++) {
        monster_create(type, &scratch);
        if (type == MONSTER_RING_WRAITH && record->area_level <= 4) continue;
        if (monster_lives_in(scratch.habitat, letters)) return true;
    }
    return false;
}

int monster_choose(GameRecord *record, const char *letters) {
    IO_CHECK(record && letters, MODULE_NAME);
    bool water = record_scene(record)->under_glyph == TILE_WATER;
    IO_CHECK(monster_any_can_live(record, letters, water), MODULE_NAME);

    for (;;) {
        int r1 = rng_rand();
        int type = water ? r1 % WATER_TYPES + MONSTER_WATER_IMP : r1 % MONSTER_TYPES;
        monster_create(type, &record->monster);
        bool accepted = monster_lives_in(record->monster.habitat, letters);
        // The Balrog rolls whether or not it lives here, and comes only three times in ten.
        if (type == MONSTER_BALROG && rng_rand() % 10 <= 6) accepted = false;
        if (type == MONSTER_RING_WRAITH && record->area_level <= 4) accepted = false;
        if (accepted) return type;
    }
}

void monster_scale(GameRecord *record, int type) {
    IO_CHECK(record && type >= 0 && type < MONSTER_TYPES, MODULE_NAME);
    MonsterRecord *monster = &record->monster;
    ExtReal level_factor = ext_pow((ExtReal)record->area_level, (ExtReal)0.2);

    // Both numbers are drawn even for a monster that has no strength or no PSI to scale.
    int r4 = rng_rand();
    if (monster->strength != 0) {
        ExtReal divisor = 1 + (ExtReal)(r4 % 100) / 100;
        ExtReal base = (ExtReal)record->combat_str * (ExtReal)0.3 + monster->strength;
        monster->strength = monster_whole(base * level_factor / divisor + (ExtReal)0.5);
    }
    int r5 = rng_rand();
    if (monster->psi != 0) {
        ExtReal divisor = 1 + (ExtReal)(r5 % 100) / 100;
        monster->psi = monster_whole(level_factor * monster->psi / divisor + (ExtReal)0.5);
    }

    record->reward = (double)(ext_pow((ExtReal)record->area_level, (ExtReal)1.5) * (type + 1));
    record->prowess = (double)(ext_log((ExtReal)record->experience) * 39 / (ExtReal)3.14);
}
