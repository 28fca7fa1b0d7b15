// The tower: six floors stacked as scene entries, joined by stairways.
#include "scenes/building.h"

#include <cstdio>
#include <cstring>

#include "game/help.h"
#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

static const char MODULE_NAME[] = "building";

// The floor's level counts the tower entries directly below it; the walk never goes below entry 0.
static int tower_level(const GameRecord *record) {
    int level = TOWER_GROUND_LEVEL;
    for (int i = record->scene_index - 1; i >= 0 && record->scenes[i].kind == KIND_TOWER; i--)
        level++;
    return level;
}

// The entry just below the current one when it is a tower floor, else null.
static SceneEntry *tower_floor_below(GameRecord *record) {
    if (record->scene_index <= 0) return nullptr;
    SceneEntry *below = &record->scenes[record->scene_index - 1];
    return below->kind == KIND_TOWER ? below : nullptr;
}

static void tower_draw(GameRecord *record) {
    SceneEntry *entry = record_scene(record);
    record->area_level = tower_level(record);
    rng_srand(static_cast<uint32_t>(entry->seed));
    building_draw_floor(record, record->area_level == TOWER_GROUND_LEVEL);
    // Drawn after the treasure, so it covers any treasure placed on its square.
    if (record->area_level % 2 == 0)
        io_put(21, 1, COLOUR_BLUE, TILE_STAIRS);
    else
        io_put(3, 15, COLOUR_BLUE, TILE_STAIRS);
    io_write(28, 5, COLOUR_YELLOW, "Tower");
    io_write(26, 6, COLOUR_YELLOW, "Of Zaexon");
    char title[24];
    std::snprintf(title, sizeof title, "Floor %d", record->area_level - 1);
    io_write(27, 8, COLOUR_YELLOW, title);
}

static void tower_start(GameRecord *record) {
    SceneEntry *entry = record_scene(record);
    // A climbing player arrives where the stairway of the floor below stands.
    SceneEntry *below = tower_floor_below(record);
    entry->x = below ? below->x : 7;
    entry->y = below ? below->y : 15;
}

void tower_message(int msg, GameRecord *record, void *out) {
    IO_CHECK(record, MODULE_NAME);
    SceneEntry *entry = record_scene(record);
    switch (msg) {
    case MSG_DRAW: tower_draw(record); break;
    case MSG_START: tower_start(record); break;
    case MSG_ARRIVE:
        if (entry->under_glyph == TILE_STAIRS) {
            building_stairs(record);
        } else if (entry->under_glyph == TILE_TREASURE) {
            // The square is blank once the treasure is taken, and is then arrived on as such.
            building_treasure(record);
            class_default(msg, record, out);
        } else {
            class_default(msg, record, out);
        }
        break;
    case MSG_HABITAT:
        IO_CHECK(out, MODULE_NAME);
        std::strcpy(static_cast<char *>(out), "CAGE");
        break;
    default: class_default(msg, record, out); break;
    }
}

static void stairs_down(GameRecord *record) {
    SceneEntry *entry = record_scene(record);
    SceneEntry *below = &record->scenes[record->scene_index - 1];
    below->x = entry->x;
    below->y = entry->y;
    record->scene_index--;
    player_redraw(record);
    class_message(MSG_SHOW, record, nullptr);
}

void building_stairs(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    player_message("A stairway.... up or down ?", 0);
    io_overlay_topic_next(HELP_STAIRS);
    if (io_get_key_from("UD") == 'U') {
        if (record->area_level == TOWER_TOP_LEVEL)
            player_message("These stairs are blocked", 250);
        else
            class_enter(record, KIND_TOWER);
    } else {
        // Without an entry below there is nowhere to go down to, whatever area_level holds.
        if (record->area_level == TOWER_GROUND_LEVEL || record->scene_index <= 0)
            player_message("These stairs are blocked", 250);
        else
            stairs_down(record);
    }
}
