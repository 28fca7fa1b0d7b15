// The check a loaded record must pass: every invariant the rest of the game relies on without testing it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/player.h"
#include "game/player_panel.h"
#include "io/io.h"
#include "scenes/building.h"
#include "scenes/class.h"

// A player only ever stands inside a scene's frame or walls, so that one step in any direction meets the
// frame or a wall and never leaves the grid.
enum { FRAME_FIRST_COLUMN = 1, FRAME_LAST_COLUMN = 38, FRAME_FIRST_ROW = 1, FRAME_LAST_ROW = 16 };
enum { TOWER_FLOORS = TOWER_TOP_LEVEL - TOWER_GROUND_LEVEL + 1 };
enum { STATUS_LINE_ROOM = 40, AMULET_STONES_MAX = 6 };

// Beyond about 8.4 the PSI limit no longer fits an int; the classes use 0.5 to 2.
static const double FACTOR_MAX = 8.0;

static bool in_range(long value, long low, long high) {
    return value >= low && value <= high;
}

// Length of the text up to its terminator, or -1 when the field holds none.
static long field_length(const char *field, size_t size) {
    const void *end = std::memchr(field, '\0', size);
    return end ? static_cast<const char *>(end) - field : -1;
}

static bool printed_fits(int printed_length, int room) {
    return printed_length >= 0 && printed_length <= room;
}

static bool long_fits(const char *format, long value) {
    return printed_fits(std::snprintf(nullptr, 0, format, value), PANEL_VALUE_ROOM);
}

static bool int_fits(int value) {
    return printed_fits(std::snprintf(nullptr, 0, PANEL_STAT_FORMAT, value), PANEL_VALUE_ROOM);
}

static bool factor_is_valid(double factor) {
    return std::isfinite(factor) && factor > 0 && factor <= FACTOR_MAX;
}

static bool is_walled(int kind) {
    return kind == KIND_TOWER || kind == KIND_LAIR || kind == KIND_TEMPLE;
}

static bool stands_inside(const SceneEntry *entry) {
    if (is_walled(entry->kind))
        return in_range(entry->x, BUILDING_LEFT_WALL + 1, BUILDING_RIGHT_WALL - 1) &&
               in_range(entry->y, BUILDING_TOP_WALL + 1, BUILDING_BOTTOM_WALL - 1);
    return in_range(entry->x, FRAME_FIRST_COLUMN, FRAME_LAST_COLUMN) &&
           in_range(entry->y, FRAME_FIRST_ROW, FRAME_LAST_ROW);
}

// Whether a scene of this kind is entered from one of the kind below: woods, swamps and the tower from
// the overland map, the temple from a woods' door, the lair from a swamp's, a tower floor from the one
// below. The overland map is the bottom of every stack and stands nowhere else.
static bool is_entered_from(int kind, int below) {
    switch (kind) {
    case KIND_TOWER: return below == KIND_OVERLAND || below == KIND_TOWER;
    case KIND_SWAMP:
    case KIND_WOODS: return below == KIND_OVERLAND;
    case KIND_LAIR: return below == KIND_SWAMP;
    case KIND_TEMPLE: return below == KIND_WOODS;
    default: return false;
    }
}

static bool scenes_are_valid(const GameRecord *record) {
    if (!in_range(record->scene_index, 0, SCENE_STACK_SIZE - 1)) return false;
    int tower_floors = 0;
    for (int i = 0; i <= record->scene_index; i++) {
        const SceneEntry *entry = &record->scenes[i];
        bool placed = i == 0 ? entry->kind == KIND_OVERLAND : is_entered_from(entry->kind, entry[-1].kind);
        tower_floors = entry->kind == KIND_TOWER ? tower_floors + 1 : 0;
        if (!placed || tower_floors > TOWER_FLOORS || !stands_inside(entry) ||
            !in_range(entry->under_colour, COLOUR_BLACK, COLOUR_WHITE))
            return false;
    }
    return true;
}

static bool texts_are_valid(const GameRecord *record) {
    long name = field_length(record->name, sizeof record->name);
    long class_name = field_length(record->class_name, sizeof record->class_name);
    if (name < 0 || class_name < 0) return false;
    if (name + static_cast<long>(std::strlen(" the ")) + class_name > STATUS_LINE_ROOM) return false;
    long monster = field_length(record->monster.name, sizeof record->monster.name);
    return monster >= 0 && monster <= PANEL_MONSTER_NAME_ROOM;
}

// Experience enters logarithms (rating, prowess); it starts at 5 and only grows.
static bool reals_are_valid(const GameRecord *record) {
    if (!factor_is_valid(record->psi_factor) || !factor_is_valid(record->combat_factor)) return false;
    if (!std::isfinite(record->experience) || record->experience < 1.0) return false;
    if (!printed_fits(std::snprintf(nullptr, 0, PANEL_EXPERIENCE_FORMAT, record->experience),
                      PANEL_VALUE_ROOM))
        return false;
    return std::isfinite(record->reward) && std::isfinite(record->prowess);
}

// Every number the status panel prints must stay clear of the next label and of the screen's edge.
static bool numbers_are_valid(const GameRecord *record) {
    // The rating takes roots and logarithms of these; neither ever goes below 0 in a game.
    if (record->treasure < 0 || record->turns < 0) return false;
    if (!long_fits(PANEL_TREASURE_FORMAT, record->treasure) || !long_fits(PANEL_TURNS_FORMAT, record->turns))
        return false;
    if (!int_fits(record->combat_str) || !int_fits(record->psi_str) || !int_fits(record->stamina))
        return false;
    int monster =
        std::snprintf(nullptr, 0, PANEL_MONSTER_FORMAT, record->monster.strength, record->monster.psi);
    return printed_fits(monster, PANEL_VALUE_ROOM);
}

static bool goals_are_valid(const GameRecord *record) {
    return in_range(record->amulet, 0, 1) && in_range(record->helm, 0, 1) &&
           in_range(record->amulet_stones, 0, AMULET_STONES_MAX);
}

int player_record_is_valid(const GameRecord *record) {
    if (!record) return 0;
    // A game is saved between turns, never in a fight nor after its end.
    if (record->in_combat != 0 || record->game_over != 0) return 0;
    return scenes_are_valid(record) && texts_are_valid(record) && reals_are_valid(record) &&
           numbers_are_valid(record) && goals_are_valid(record);
}
