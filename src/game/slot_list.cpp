// The save slots at a glance: each read with the load check, and the time its file was last written.
#include "game/slot_list.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include "game/player.h"
#include "game/player_panel.h"
#include "io/io.h"
#include "platform/recording.h"

static const char MODULE_NAME[] = "slot";

enum { SLOT_INDENT = 3 }; // where the character and the details start

// Longer values are cut at the list's width.
static std::string slot_fit(const char *text) {
    std::string line(text);
    if (line.size() > SLOT_LIST_WIDTH) line.resize(SLOT_LIST_WIDTH);
    return line;
}

// The local time of the slot's last write, as "2026-12-21 07:10"; empty when it cannot be had.
static std::string slot_saved_time(const char *name) {
    struct stat info;
    if (stat(name, &info) != 0) return "";
    struct tm local;
    if (!localtime_r(&info.st_mtime, &local)) return "";
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? text : "";
}

std::vector<std::string> slot_list_lines(int slot) {
    IO_CHECK(slot >= 0 && slot < SLOT_COUNT, MODULE_NAME);
    char name[16];
    std::snprintf(name, sizeof name, "DURNAK%d.DAT", slot);
    GameRecord record;
    char text[128];
    // A replay holds only the slots its game read at the load question, in the order it read them:
    // the help reading them as well would take the game's events, and the files here are not its own.
    if (replay_active()) {
        std::snprintf(text, sizeof text, "%d  not read in a replay", slot);
        return {slot_fit(text)};
    }
    switch (player_slot_peek(name, &record)) {
    case SLOT_HOLDS_NOTHING: std::snprintf(text, sizeof text, "%d  empty", slot); break;
    case SLOT_HOLDS_UNUSABLE: std::snprintf(text, sizeof text, "%d  cannot be used", slot); break;
    case SLOT_HOLDS_GAME: {
        // The name and class as the panel shows them, after the slot's number where there is room.
        std::snprintf(text, sizeof text, "%.*s the %.*s", static_cast<int>(sizeof record.name), record.name,
                      static_cast<int>(sizeof record.class_name), record.class_name);
        std::string character = slot_fit(text);
        size_t room = static_cast<size_t>(SLOT_LIST_WIDTH) - character.size();
        size_t at = room < static_cast<size_t>(SLOT_INDENT) ? room : static_cast<size_t>(SLOT_INDENT);
        std::string first = std::to_string(slot);
        first.append(at > first.size() ? at - first.size() : 0, ' ');
        first = first.substr(0, at) + character;
        std::snprintf(text, sizeof text, "   Treasure %ld  Exp %.0f  Turns %ld",
                      static_cast<long>(record.treasure), record.experience, static_cast<long>(record.turns));
        std::string details = slot_fit(text);
        std::string saved = slot_saved_time(name);
        return {first, details,
                slot_fit(saved.empty() ? "   saved at a time unknown" : ("   saved " + saved).c_str())};
    }
    }
    return {slot_fit(text)};
}
