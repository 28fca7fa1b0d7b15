// The game record: the whole state of one game, laid out byte for byte as the save file.
#pragma once

#include <cstddef>
#include <cstdint>

enum { RECORD_SIZE = 932, SCENE_STACK_SIZE = 32 };

// Doubles sit at offsets that are multiples of 4 only, so the layout is packed to 4.
#pragma pack(push, 4)

struct SceneEntry {
    int32_t x;            // player's column in this scene, 0-39
    int32_t y;            // player's row in this scene, 0-27
    int32_t kind;         // SceneKind 0-5
    int32_t seed;         // the scene is regenerated from this
    int32_t under_glyph;  // glyph code of the square under the player
    int32_t under_colour; // its colour 0-7
};

struct MonsterRecord {
    char name[20];
    int32_t strength;
    int32_t psi;
    char habitat;
    char padding[3];
};

struct GameRecord {
    SceneEntry scenes[SCENE_STACK_SIZE];
    int32_t game_over;
    int32_t area_level;
    int32_t scene_index;
    int32_t treasure;
    int32_t amulet;
    int32_t amulet_stones;
    int32_t helm;
    int32_t turns;
    int32_t exit_turn;
    char name[17];
    char class_name[19];
    double psi_factor;
    double prowess;
    double combat_factor;
    int32_t combat_str;
    int32_t psi_str;
    int32_t stamina;
    double experience;
    double reward;
    int32_t in_combat;
    MonsterRecord monster;
    int32_t monster_staggered;
};

#pragma pack(pop)

static_assert(sizeof(SceneEntry) == 24, "scene entry layout");
static_assert(sizeof(MonsterRecord) == 32, "monster record layout");
static_assert(sizeof(GameRecord) == RECORD_SIZE, "game record layout");
static_assert(offsetof(GameRecord, game_over) == 768, "layout");
static_assert(offsetof(GameRecord, exit_turn) == 800, "layout");
static_assert(offsetof(GameRecord, name) == 804, "layout");
static_assert(offsetof(GameRecord, class_name) == 821, "layout");
static_assert(offsetof(GameRecord, psi_factor) == 840, "layout");
static_assert(offsetof(GameRecord, combat_str) == 864, "layout");
static_assert(offsetof(GameRecord, experience) == 876, "layout");
static_assert(offsetof(GameRecord, reward) == 884, "layout");
static_assert(offsetof(GameRecord, in_combat) == 892, "layout");
static_assert(offsetof(GameRecord, monster) == 896, "layout");
static_assert(offsetof(GameRecord, monster_staggered) == 928, "layout");

// A loaded record may hold any values: sums and differences of its fields are made in 64 bits and
// brought back here, so that they saturate instead of wrapping.
inline int32_t record_clamp(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The current scene entry.
inline SceneEntry *record_scene(GameRecord *record) {
    return &record->scenes[record->scene_index];
}
