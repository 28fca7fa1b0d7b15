// The status panel: the name line, the statistics and, during an encounter, the monster line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "game/player.h"
#include "game/player_panel.h"
#include "game/player_panel_number.h"
#include "io/io.h"

static const char MODULE_NAME[] = "player";

static void player_show_label(int x, int y, const char *label) {
    io_write(x, y, COLOUR_GREEN, label);
}

// A text of the panel and the bytes of the values it was formatted from: the panel is shown twice a
// turn, and most of its values change seldom. Bytes rather than values: -0.0 prints otherwise than 0.0.
struct PanelText {
    unsigned char key[40];
    size_t key_size = 0; // 0: not formatted yet
    // Large enough that an overlong text arrives at io_write as overlong, not cut to fit.
    char text[64];
};

// Whether the cache holds no text for key yet; it is then noted as holding it.
template <typename Key> static bool panel_text_stale(PanelText *cache, const Key &key) {
    static_assert(sizeof key <= sizeof cache->key, "the key fits");
    if (cache->key_size == sizeof key && std::memcmp(cache->key, &key, sizeof key) == 0) return false;
    std::memcpy(cache->key, &key, sizeof key);
    cache->key_size = sizeof key;
    return true;
}

template <typename Key, typename... Args>
static const char *panel_text(PanelText *cache, const Key &key, const char *format, Args... args) {
    if (panel_text_stale(cache, key)) std::snprintf(cache->text, sizeof cache->text, format, args...);
    return cache->text;
}

// As panel_text, for a format of whole numbers alone.
template <typename Key>
static const char *panel_whole_text(PanelText *cache, const Key &key, const char *format,
                                    std::initializer_list<long> values) {
    if (panel_text_stale(cache, key)) player_print_whole(cache->text, sizeof cache->text, format, values);
    return cache->text;
}

// What a row of the panel shows, and the row as the panel left it: the panel is shown at every prompt,
// most often with nothing changed, and a row whose values and screen are as they were needs nothing.
struct PanelRow {
    bool drawn = false;
    unsigned char values[40];
    uint64_t version = 0;
};

template <typename... Fields> static bool panel_row_unchanged(PanelRow *row, int y, const Fields &...fields) {
    unsigned char now[sizeof row->values];
    size_t size = 0;
    for (auto [bytes, count] : {std::pair<const void *, size_t>(&fields, sizeof fields)...}) {
        std::memcpy(now + size, bytes, count);
        size += count;
    }
    bool unchanged =
        row->drawn && io_row_version(y) == row->version && std::memcmp(row->values, now, size) == 0;
    std::memcpy(row->values, now, size);
    return unchanged;
}

static void panel_row_drawn(PanelRow *row, int y) {
    row->drawn = true;
    row->version = io_row_version(y);
}

// A row of statistics: the two labels, then the two values.
static void player_show_stats_row(int y, const char *left_label, const char *left_value,
                                  const char *right_label, const char *right_value) {
    player_show_label(0, y, left_label);
    player_show_label(PANEL_LABEL_RIGHT, y, right_label);
    io_write(PANEL_VALUE_LEFT, y, COLOUR_YELLOW, left_value);
    io_write(PANEL_VALUE_RIGHT, y, COLOUR_YELLOW, right_value);
}

void player_show_status(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    player_clamp_stats(record);

    static PanelText name_line, treasure, experience, turns, combat, psi, stamina, blank, monster_name,
        monster_strengths;
    static PanelRow rows[PANEL_MONSTER_ROW - PANEL_NAME_ROW + 1];
    PanelRow *row = rows;
    struct NameLine {
        char name[sizeof record->name];
        char class_name[sizeof record->class_name];
    } name_key;
    std::memcpy(name_key.name, record->name, sizeof name_key.name);
    std::memcpy(name_key.class_name, record->class_name, sizeof name_key.class_name);
    if (!panel_row_unchanged(row, PANEL_NAME_ROW, name_key)) {
        // The precisions keep the reading inside the fields; a terminated field prints the same.
        io_write(0, PANEL_NAME_ROW, COLOUR_WHITE,
                 panel_text(&name_line, name_key, "%.*s the %.*s", static_cast<int>(sizeof record->name),
                            record->name, static_cast<int>(sizeof record->class_name), record->class_name));
        panel_row_drawn(row, PANEL_NAME_ROW);
    }

    if (!panel_row_unchanged(++row, 20, record->treasure, record->combat_str)) {
        player_show_stats_row(
            20, PANEL_LABEL_TREASURE,
            panel_whole_text(&treasure, record->treasure, PANEL_TREASURE_FORMAT, {record->treasure}),
            PANEL_LABEL_COMBAT,
            panel_whole_text(&combat, record->combat_str, PANEL_STAT_FORMAT, {record->combat_str}));
        panel_row_drawn(row, 20);
    }
    if (!panel_row_unchanged(++row, 21, record->experience, record->psi_str)) {
        player_show_stats_row(
            21, PANEL_LABEL_EXPERIENCE,
            panel_text(&experience, record->experience, PANEL_EXPERIENCE_FORMAT, record->experience),
            PANEL_LABEL_PSI, panel_whole_text(&psi, record->psi_str, PANEL_STAT_FORMAT, {record->psi_str}));
        panel_row_drawn(row, 21);
    }
    if (!panel_row_unchanged(++row, 22, record->turns, record->stamina)) {
        player_show_stats_row(
            22, PANEL_LABEL_TURNS,
            panel_whole_text(&turns, record->turns, PANEL_TURNS_FORMAT, {record->turns}), PANEL_LABEL_STAMINA,
            panel_whole_text(&stamina, record->stamina, PANEL_STAT_FORMAT, {record->stamina}));
        panel_row_drawn(row, 22);
    }

    if (!panel_row_unchanged(++row, PANEL_MONSTER_ROW, record->in_combat, record->monster)) {
        const char nothing = 0;
        io_write(0, PANEL_MONSTER_ROW, COLOUR_WHITE, panel_text(&blank, nothing, "%40s", ""));
        if (record->in_combat != 0) {
            io_write(0, PANEL_MONSTER_ROW, COLOUR_CYAN,
                     panel_text(&monster_name, record->monster.name, "%.*s",
                                static_cast<int>(sizeof record->monster.name), record->monster.name));
            player_show_label(PANEL_LABEL_RIGHT, PANEL_MONSTER_ROW, PANEL_LABEL_MONSTER);
            int32_t strengths[2] = {record->monster.strength, record->monster.psi};
            io_write(PANEL_VALUE_RIGHT, PANEL_MONSTER_ROW, COLOUR_YELLOW,
                     panel_whole_text(&monster_strengths, strengths, PANEL_MONSTER_FORMAT,
                                      {record->monster.strength, record->monster.psi}));
        }
        panel_row_drawn(row, PANEL_MONSTER_ROW);
    }
}
