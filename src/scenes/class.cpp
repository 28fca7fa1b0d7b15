// Scene protocol: dispatch of scene messages, the square behaviour shared by all kinds, entering scenes,
// and the encounter roll and square events of open ground.
#include "scenes/class.h"

#include "combat/monster.h"
#include "game/ending.h"
#include "game/ext_real.h"
#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/building.h"
#include "scenes/subarea.h"

// Sends scene messages to the handler for the kind of the current stack entry, and holds the
// behaviour a handler can fall back on through class_default. A step works on the cell grid at the
// entry's square, so hiding, moving, checking, showing and arriving must follow in that order.
// Entering pushes an entry with a derived seed; a permitted step onto an exit tile pops it. The
// rolls share one generator, so the number and order of draws matter.
static const char MODULE_NAME[] = "class";

void class_message(int msg, GameRecord *record, void *out) {
    IO_CHECK(record != nullptr, MODULE_NAME);
    int kind = record_scene(record)->kind;
    // The cast turns a negative kind into a huge unsigned value, so one comparison rejects both
    // ends of the range.
    IO_CHECK(static_cast<unsigned>(kind) <= KIND_TEMPLE, MODULE_NAME);
    switch (kind) {
    case KIND_OVERLAND: overland_message(msg, record, out); break;
    case KIND_TOWER: tower_message(msg, record, out); break;
    case KIND_SWAMP:
    case KIND_WOODS: subarea_message(msg, record, out); break;
    default: building_message(msg, record, out); break;
    }
}

static bool is_exit_tile(int glyph) {
    return glyph == TILE_EDGE || glyph == TILE_BOUNDARY || glyph == TILE_EXIT;
}

static bool is_blocking_tile(int glyph) {
    return glyph == TILE_TREE || glyph == TILE_WALL || is_exit_tile(glyph);
}

static void class_check_move(GameRecord *record, int *out) {
    SceneEntry *entry = record_scene(record);
    int glyph = 0;
    io_get(entry->x, entry->y, nullptr, &glyph);
    *out = is_blocking_tile(glyph) ? MOVE_BLOCKED : MOVE_OK;
    // Exit tiles stay barred until turns exceeds exit_turn, and the bottom entry is not popped.
    // Entering on turn 12 sets 18, so leaving first works on turn 19.
    if (is_exit_tile(glyph) && record->turns > record->exit_turn && record->scene_index > 0) {
        record->scene_index -= 1;
        player_redraw(record);
        *out = MOVE_LEFT;
    }
}

static void class_arrive(GameRecord *record) {
    int under = record_scene(record)->under_glyph;
    if (under == TILE_WATER) {
        record->stamina -= 20;
        ending_note_harm(record, "the deep water of a swamp");
    }
    // Marsh and water can only bring a fight; blank ground without one goes on to a square event.
    if (under == GLYPH_BLANK || under == TILE_WATER || under == TILE_MARSH) {
        int fought = class_try_encounter(record);
        if (!fought && under == GLYPH_BLANK) class_square_event(record);
    }
}

void class_default(int msg, GameRecord *record, void *out) {
    IO_CHECK(record != nullptr, MODULE_NAME);
    SceneEntry *entry = record_scene(record);
    switch (msg) {
    case MSG_SHOW:
        // The read must precede the write, or the entry would keep the player's own tile as the
        // ground.
        io_get(entry->x, entry->y, &entry->under_colour, &entry->under_glyph);
        io_put(entry->x, entry->y, COLOUR_YELLOW,
               entry->under_glyph == TILE_WATER ? TILE_PLAYER_WATER : TILE_PLAYER);
        break;
    case MSG_HIDE: io_put(entry->x, entry->y, entry->under_colour, entry->under_glyph); break;
    case MSG_CHECK_MOVE:
        IO_CHECK(out != nullptr, MODULE_NAME);
        class_check_move(record, static_cast<int *>(out));
        break;
    case MSG_ARRIVE: class_arrive(record); break;
    case MSG_HABITAT: IO_CHECK(!"every scene answers its habitat", MODULE_NAME); break;
    default: break;
    }
}

void class_enter(GameRecord *record, int kind) {
    IO_CHECK(record != nullptr, MODULE_NAME);
    // The stack never holds more than 32 entries: a push beyond that is refused, the record untouched.
    if (record->scene_index >= SCENE_STACK_SIZE - 1) return;
    // Hiding has to come before the push, while the parent is still the current entry.
    class_message(MSG_HIDE, record, nullptr);
    const SceneEntry *parent = record_scene(record);
    // Unsigned arithmetic wraps instead of overflowing. Woods entered at (38, 16) add 951 + 266 +
    // 848 = 2065 to the parent's seed; the same square and kind give the same sum again.
    uint32_t seed = static_cast<uint32_t>(kind) * 317u + static_cast<uint32_t>(parent->seed) +
                    static_cast<uint32_t>(parent->x) * 7u + static_cast<uint32_t>(parent->y) * 53u;
    rng_srand(seed);
    record->scene_index += 1;
    SceneEntry *entry = record_scene(record);
    entry->seed = rng_rand();
    entry->kind = kind;
    class_message(MSG_START, record, nullptr);
    player_redraw(record);
    // Drawn twice: the plan comes out the same, buildings place their treasure a second time.
    class_message(MSG_DRAW, record, nullptr);
    class_message(MSG_SHOW, record, nullptr);
    record->exit_turn = record->turns + 6;
}

int class_try_encounter(GameRecord *record) {
    int r = rng_rand();
    if (r % 3 != 0) return 0;
    monster_encounter(record);
    return 1;
}

void class_square_event(GameRecord *record) {
    int level = record->area_level;
    if (rng_rand() % 3 != 0) {
        record->stamina += 10;
        return;
    }
    int a = rng_rand() % 6;
    if (a == 0) {
        player_message("A Circle of Evil... Depart in Haste", MESSAGE_DELAY_LONG);
        // Half the level, rounded up: level 1 gives 1, level 4 gives 2.
        int h = (level + 1) / 2;
        record->combat_str += h;
        record->psi_str -= h;
        record->stamina -= 20;
        ending_note_harm(record, "\"A Circle of Evil\"");
    } else if (a == 1 || a == 2) {
        player_message("A Hoard of Gold", MESSAGE_DELAY_LONG);
        int r3 = rng_rand();
        // At level 2 the hoard is worth 100 to 298.
        record->treasure += (r3 % 100) * level + 100;
    } else {
        player_message(a == 3 ? "You feel the Aura of the Deep Magic" : "A place of Ancient power",
                       MESSAGE_DELAY_LONG);
        // The product is truncated before the constant is added: level 1 with a factor of 1.25
        // gives 1 + 2 = 3.
        record->psi_str += static_cast<int>(level * static_cast<ExtReal>(record->psi_factor)) + 2;
        record->combat_str += static_cast<int>(level * static_cast<ExtReal>(record->combat_factor)) + 1;
    }
}
