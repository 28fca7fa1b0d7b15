// The lair and the temple: one walled floor each, entered from the island doors.
#include "scenes/building.h"

#include <cstring>

#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

static const char MODULE_NAME[] = "building";

enum { BUILDING_LEVEL = 4 };

static void building_draw(GameRecord *record) {
    SceneEntry *entry = record_scene(record);
    // Set before building_draw_floor, whose treasure step lays nothing at level 3 or below.
    record->area_level = BUILDING_LEVEL;
    // Reseeding from the entry makes floor_plan draw the same walls on every redraw; the treasure
    // step reseeds from the clock afterwards.
    rng_srand(static_cast<uint32_t>(entry->seed));
    building_draw_floor(record, 1);
    if (entry->kind == KIND_LAIR) {
        io_write(26, 6, COLOUR_YELLOW, "Vounim's");
        io_write(28, 7, COLOUR_YELLOW, "Lair");
    } else {
        io_write(24, 6, COLOUR_YELLOW, "The Temple Of");
        io_write(26, 7, COLOUR_YELLOW, "Y'Naigoth");
    }
}

void building_message(int msg, GameRecord *record, void *out) {
    IO_CHECK(record, MODULE_NAME);
    SceneEntry *entry = record_scene(record);
    switch (msg) {
    case MSG_DRAW: building_draw(record); break;
    case MSG_START:
        // The square just inside the exit, which building_draw_floor puts at column 7 of the
        // bottom wall, row 16.
        entry->x = 7;
        entry->y = 15;
        break;
    case MSG_ARRIVE:
        if (entry->under_glyph == TILE_TREASURE)
            building_treasure(record);
        else
            class_default(msg, record, out);
        break;
    case MSG_HABITAT:
        IO_CHECK(out, MODULE_NAME);
        // Four bytes with the terminator, so the caller's buffer must hold at least that.
        std::strcpy(static_cast<char *>(out), "CBE");
        break;
    default: class_default(msg, record, out); break;
    }
}
