// The find on a treasure square: score, and the goals of the game in their places.
#include "scenes/building.h"

#include <cstdint>

#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

// Settles a find on a treasure square. The find's worth is credited first, then a single draw,
// read against the building's kind and the record's quest state, picks the outcome; a bauble or a
// wrong stone puts the earlier score back.
static const char MODULE_NAME[] = "building";

static int32_t treasure_worth(const GameRecord *record) {
    int64_t sum =
        static_cast<int64_t>(record->amulet) + record->area_level + record->amulet_stones + record->helm;
    return record_clamp(sum * 100);
}

static void treasure_stone(GameRecord *record, int32_t before) {
    player_message("An Amulet Stone...", MESSAGE_DELAY_LONG);
    // Remainders 0 to 85 fit, 86 chances in 100.
    if (rng_rand() % 100 <= 85) {
        player_message("... the stone fits !", MESSAGE_DELAY_LONG);
        record->amulet_stones++;
    } else {
        player_message(".... but the wrong one !", MESSAGE_DELAY_LONG);
        record->treasure = before;
    }
}

void building_treasure(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    SceneEntry *entry = record_scene(record);
    int32_t before = record->treasure;
    int level = record->area_level;
    // Taken: a blank square is drawn back, in the treasure's colour, when the player steps off.
    entry->under_glyph = GLYPH_BLANK;
    // Credited before the goals change, so a helm or stone found now does not raise its own worth.
    record->treasure = record_clamp(static_cast<int64_t>(record->treasure) + treasure_worth(record));
    int m = rng_rand() % 1000;
    if (entry->kind == KIND_TEMPLE && m >= 950 && record->amulet_stones == 6 && record->helm == 0) {
        record->helm = 1;
        player_message("You find the HELM OF EVANNA !!!!", MESSAGE_DELAY_LONG);
    } else if (entry->kind == KIND_LAIR && m >= 850 && record->amulet == 0) {
        record->amulet = 1;
        player_message("You find the AMULET OF ALARIAN... empty", MESSAGE_DELAY_LONG);
    } else if (entry->kind == KIND_TOWER && m >= 700 && record->amulet == 1 && record->amulet_stones <= 5 &&
               level > record->amulet_stones) {
        treasure_stone(record, before);
    } else if (m >= 430) {
        // Goal rolls whose other conditions fail land here too; only draws below 430 keep the
        // score.
        player_message("A worthless bauble", MESSAGE_DELAY_LONG);
        record->treasure = before;
    } else {
        player_show_status(record);
        player_message("A precious stone....", MESSAGE_DELAY_LONG);
    }
}
