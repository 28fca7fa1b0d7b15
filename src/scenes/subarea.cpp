// Woods and swamps: a framed field of trees or marsh with a lake and its island door.
#include "scenes/subarea.h"

#include <cstring>

#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

static const char MODULE_NAME[] = "subarea";

// One int per lake row, top to bottom; bit 7 is the lake's leftmost column. A set bit is water.
static const int lake_pattern[7] = {0x30, 0x7C, 0xCC, 0xCE, 0x7B, 0xC0, 0x40};

enum { SCATTER_COUNT = 266, SUBAREA_LEVEL = 2 };

void subarea_draw_lake(int column, int row) {
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < 8; j++)
            if (lake_pattern[i] & (128 >> j)) io_put(column + j, row + i, COLOUR_BLUE, TILE_WATER);
    // The island always comes out clear, whatever the scatter put there.
    io_put(column + 2, row + 2, COLOUR_BLACK, GLYPH_BLANK);
    io_put(column + 3, row + 2, COLOUR_BLACK, GLYPH_BLANK);
    io_put(column + 2, row + 3, COLOUR_RED, TILE_DOOR);
    io_put(column + 3, row + 3, COLOUR_BLACK, GLYPH_BLANK);
}

static void subarea_draw(GameRecord *record, int swamp) {
    SceneEntry *entry = record_scene(record);
    draw_border(TILE_BOUNDARY);
    record->area_level = SUBAREA_LEVEL;
    rng_srand(static_cast<uint32_t>(entry->seed));
    int tile = swamp ? TILE_MARSH : TILE_TREE;
    int colour = swamp ? COLOUR_MAGENTA : COLOUR_GREEN;
    for (int i = 0; i < SCATTER_COUNT; i++) {
        int row = rng_rand() % 16 + 1;
        int column = rng_rand() % 38 + 1;
        io_put(column, row, colour, tile);
    }
    int top = rng_rand() % 7 + 2;
    int left = rng_rand() % 30 + 1;
    subarea_draw_lake(left, top);
}

void subarea_message(int msg, GameRecord *record, void *out) {
    IO_CHECK(record, MODULE_NAME);
    SceneEntry *entry = record_scene(record);
    // Only a swamp is told apart; every other kind gets the woods.
    int swamp = entry->kind == KIND_SWAMP;
    switch (msg) {
    case MSG_DRAW: subarea_draw(record, swamp); break;
    case MSG_START:
        entry->x = 20;
        entry->y = 16;
        break;
    case MSG_ARRIVE:
        if (entry->under_glyph == TILE_DOOR)
            class_enter(record, swamp ? KIND_LAIR : KIND_TEMPLE);
        else
            class_default(msg, record, out);
        break;
    case MSG_HABITAT:
        IO_CHECK(out, MODULE_NAME);
        std::strcpy(static_cast<char *>(out), swamp ? "AFL" : "FAEHL");
        break;
    default: class_default(msg, record, out); break;
    }
}
