// The overland map: its frame, the winding path between two castles, and the entrances placed on free spots.
#include "game/help.h"
#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

#include <cstring>

// Draws the overland map onto the cell grid from the entry's seed and answers the messages that
// differ there, leaving the rest to class_default. Castles and path go down first, then the
// entrances, each on a spot read back as blank, so the drawing order shapes the map. Arriving acts
// on the ground that MSG_SHOW stored: an entrance pushes a scene, a castle heals and offers to
// save.
static const char MODULE_NAME[] = "class";

static bool is_blank(int x, int y) {
    int glyph = 0;
    io_get(x, y, nullptr, &glyph);
    return glyph == GLYPH_BLANK;
}

// Draws again until the spot and its right neighbour are both blank, so a two-tile entrance fits.
// Columns run from 1 to 37, the neighbour reaching 38. The loop ends only if such a pair exists.
void overland_free_spot(int *column, int *row) {
    IO_CHECK(column != nullptr, MODULE_NAME);
    IO_CHECK(row != nullptr, MODULE_NAME);
    do {
        *column = rng_rand() % 37 + 1;
        *row = rng_rand() % 16 + 1;
    } while (!is_blank(*column, *row) || !is_blank(*column + 1, *row));
}

static void overland_draw(GameRecord *record) {
    draw_border(TILE_EDGE);
    record->area_level = 1;
    io_put(1, 8, COLOUR_CYAN, TILE_CASTLE);
    rng_srand(static_cast<uint32_t>(record_scene(record)->seed));
    int x = 2, y = 8;
    while (x <= 37) {
        int r = rng_rand();
        int ny = (r % 2) ? y + 1 : y - 1;
        // Keeps the path in rows 2 to 16. A rejected step draws again without advancing the
        // column.
        if (ny == 1 || ny > 16) continue;
        // The tile goes in the lower of the two rows: from row 8, a step up marks row 8 and a step
        // down marks row 9.
        if (ny < y)
            io_put(x, y, COLOUR_BLUE, TILE_PATH_UP);
        else
            io_put(x, ny, COLOUR_BLUE, TILE_PATH_DOWN);
        y = ny;
        x++;
    }
    io_put(38, y, COLOUR_CYAN, TILE_CASTLE);
    int column, row;
    overland_free_spot(&column, &row);
    io_put(column, row, COLOUR_RED, TILE_TOWER);
    for (int pair = 0; pair < 2; pair++) {
        overland_free_spot(&column, &row);
        io_put(column, row, COLOUR_MAGENTA, TILE_SWAMP);
        io_put(column + 1, row, COLOUR_MAGENTA, TILE_SWAMP);
        overland_free_spot(&column, &row);
        io_put(column, row, COLOUR_GREEN, TILE_WOODS);
        io_put(column + 1, row, COLOUR_GREEN, TILE_WOODS);
    }
}

static void overland_castle(GameRecord *record) {
    player_message("Thou art safe in a castle", MESSAGE_DELAY_LONG);
    // Strength is only ever raised to 20, while stamina becomes 150 whatever it was.
    if (record->combat_str < 20) record->combat_str = 20;
    record->stamina = 150;
    player_show_status(record);
    player_message("Wilt thou leave the durnak ? (Y/N)", 0);
    io_overlay_topic_next(HELP_CASTLE);
    if (io_get_key_from("YN") == 'Y') {
        // A save that failed keeps the game going: the player may rest and try again.
        if (player_save(record)) record->game_over = 1;
        return;
    }
    player_message("Thy wounds healed, thy sword sharp", MESSAGE_DELAY_LONG);
    player_message("Go as the Gods Demand, trust none other", MESSAGE_DELAY_LONG);
}

static void overland_arrive(int msg, GameRecord *record, void *out) {
    switch (record_scene(record)->under_glyph) {
    case GLYPH_BLANK: class_default(msg, record, out); break;
    case TILE_CASTLE: overland_castle(record); break;
    case TILE_WOODS: class_enter(record, KIND_WOODS); break;
    case TILE_TOWER: class_enter(record, KIND_TOWER); break;
    case TILE_SWAMP: class_enter(record, KIND_SWAMP); break;
    // Path tiles end here, so walking the path brings no encounters or square events.
    default: break;
    }
}

void overland_message(int msg, GameRecord *record, void *out) {
    IO_CHECK(record != nullptr, MODULE_NAME);
    switch (msg) {
    case MSG_DRAW: overland_draw(record); break;
    case MSG_START:
        record_scene(record)->x = 1;
        record_scene(record)->y = 8;
        break;
    case MSG_ARRIVE: overland_arrive(msg, record, out); break;
    case MSG_HABITAT:
        IO_CHECK(out != nullptr, MODULE_NAME);
        // Six bytes: five letters and the terminating null.
        std::memcpy(out, "VAEGH", 6);
        break;
    default: class_default(msg, record, out); break;
    }
}
