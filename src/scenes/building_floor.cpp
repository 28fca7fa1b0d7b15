// The floor plan of every building and tower floor, and the treasure laid on it.
#include "scenes/building.h"

#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

static const char MODULE_NAME[] = "building";

// Read cyclically: three consecutive entries place the three inner walls of a band of rooms.
static const int room_widths[31] = {4, 7, 3, 6, 4, 4, 6, 5, 3, 6, 0, 3, 8, 4, 3, 5,
                                    5, 3, 8, 3, 4, 5, 0, 6, 3, 6, 4, 6, 4, 7, 4};

enum { ROOM_WIDTHS_SIZE = 31, LAST_ROW = BUILDING_BOTTOM_WALL - 1 };

static void floor_wall(int column, int row) {
    io_put(column, row, COLOUR_RED, TILE_WALL);
}

// An inner wall square of a band: its door where the band row k matches, else wall.
static void floor_inner(int column, int row, int door) {
    io_put(column, row, COLOUR_RED, door ? GLYPH_BLANK : TILE_WALL);
}

static void floor_outer_walls() {
    for (int i = 0; i <= BUILDING_RIGHT_WALL - BUILDING_LEFT_WALL; i++) {
        floor_wall(BUILDING_LEFT_WALL + i, BUILDING_TOP_WALL);
        floor_wall(BUILDING_LEFT_WALL + i, BUILDING_BOTTOM_WALL);
    }
    for (int row = 1; row <= LAST_ROW; row++) {
        floor_wall(BUILDING_LEFT_WALL, row);
        floor_wall(BUILDING_RIGHT_WALL, row);
    }
}

static void floor_cross_wall(int row, int gap) {
    for (int column = BUILDING_LEFT_WALL + 1; column < BUILDING_RIGHT_WALL; column++)
        floor_wall(column, row);
    // For the tallest bands the third gap lies right of the building, in the title area.
    io_put(4, row, COLOUR_BLACK, GLYPH_BLANK);
    io_put(19, row, COLOUR_BLACK, GLYPH_BLANK);
    io_put(gap, row, COLOUR_BLACK, GLYPH_BLANK);
}

static void floor_plan() {
    int s = rng_rand() % ROOM_WIDTHS_SIZE;
    int n = rng_rand() % 5 + 4;
    floor_outer_walls();
    int gap = 3 * n + 2;
    int row = 1;
    while (row <= LAST_ROW) {
        // A band that would leave a single row at the bottom swallows it.
        if (row + n == LAST_ROW) n++;
        int d = room_widths[s];
        int e = room_widths[(s + 1) % ROOM_WIDTHS_SIZE];
        int f = room_widths[(s + 2) % ROOM_WIDTHS_SIZE];
        for (int k = 0; k < n; k++, row++) {
            if (row > LAST_ROW) continue;
            floor_inner(d + 2, row, k == 0 && d != 0);
            floor_inner(d + e + 2, row, k == 2);
            floor_inner(d + e + f + 2, row, k == 1);
        }
        if (row <= LAST_ROW) floor_cross_wall(row - 1, gap);
        s = (s + 3) % ROOM_WIDTHS_SIZE;
    }
}

// Treasure comes from the clock, so it lies elsewhere on every drawing while the plan stays.
static void floor_treasure(GameRecord *record) {
    rng_srand(rng_clock());
    int chance = rng_rand();
    if (chance % 3 == 0 || record->area_level <= 3) return;
    int count = rng_rand() % 4 + 2;
    for (int i = 0; i < count; i++) {
        int column, row, glyph;
        do {
            column = rng_rand() % 21 + 2;
            row = rng_rand() % 16;
            io_get(column, row, nullptr, &glyph);
        } while (glyph != GLYPH_BLANK);
        io_put(column, row, COLOUR_WHITE, TILE_TREASURE);
    }
}

void building_draw_floor(GameRecord *record, int exit_flag) {
    IO_CHECK(record, MODULE_NAME);
    floor_plan();
    if (exit_flag) io_put(7, BUILDING_BOTTOM_WALL, COLOUR_CYAN, TILE_EXIT);
    floor_treasure(record);
}
