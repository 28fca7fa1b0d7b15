// The status panel: the name line, the statistics and, during an encounter, the monster line.
#include <cstdio>

#include "game/player.h"
#include "game/player_panel.h"
#include "io/io.h"

static void player_show_label(int x, int y, const char *label) {
    io_write(x, y, COLOUR_GREEN, label);
}

void player_show_status(GameRecord *record) {
    IO_CHECK(record, "player");
    player_clamp_stats(record);

    // Large enough that an overlong text arrives at io_write as overlong, not cut to fit.
    char text[64];
    // The precisions keep the reading inside the fields; a terminated field prints the same.
    std::snprintf(text, sizeof text, "%.*s the %.*s", static_cast<int>(sizeof record->name), record->name,
                  static_cast<int>(sizeof record->class_name), record->class_name);
    io_write(0, PANEL_NAME_ROW, COLOUR_WHITE, text);

    player_show_label(0, 20, "Treasure");
    player_show_label(0, 21, "Experience");
    player_show_label(0, 22, "Turns");
    player_show_label(20, 20, "Combat Str");
    player_show_label(20, 21, "PSI Str");
    player_show_label(20, 22, "Stamina");

    std::snprintf(text, sizeof text, PANEL_TREASURE_FORMAT, static_cast<long>(record->treasure));
    io_write(PANEL_VALUE_LEFT, 20, COLOUR_YELLOW, text);
    std::snprintf(text, sizeof text, PANEL_EXPERIENCE_FORMAT, record->experience);
    io_write(PANEL_VALUE_LEFT, 21, COLOUR_YELLOW, text);
    std::snprintf(text, sizeof text, PANEL_TURNS_FORMAT, static_cast<long>(record->turns));
    io_write(PANEL_VALUE_LEFT, 22, COLOUR_YELLOW, text);
    std::snprintf(text, sizeof text, PANEL_STAT_FORMAT, record->combat_str);
    io_write(PANEL_VALUE_RIGHT, 20, COLOUR_YELLOW, text);
    std::snprintf(text, sizeof text, PANEL_STAT_FORMAT, record->psi_str);
    io_write(PANEL_VALUE_RIGHT, 21, COLOUR_YELLOW, text);
    std::snprintf(text, sizeof text, PANEL_STAT_FORMAT, record->stamina);
    io_write(PANEL_VALUE_RIGHT, 22, COLOUR_YELLOW, text);

    std::snprintf(text, sizeof text, "%40s", "");
    io_write(0, PANEL_MONSTER_ROW, COLOUR_WHITE, text);
    if (record->in_combat != 0) {
        std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof record->monster.name),
                      record->monster.name);
        io_write(0, PANEL_MONSTER_ROW, COLOUR_CYAN, text);
        player_show_label(20, PANEL_MONSTER_ROW, "M Str = ");
        std::snprintf(text, sizeof text, PANEL_MONSTER_FORMAT, record->monster.strength, record->monster.psi);
        io_write(PANEL_VALUE_RIGHT, PANEL_MONSTER_ROW, COLOUR_YELLOW, text);
    }
}
