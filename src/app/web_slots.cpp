// The page's save slots: the file operations that bind the game's slots to the page's storage
// (web/slots.js), and the load check the page runs on a file before it takes it as a slot.
#include "app/web_slots.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/player.h"
#include "game/slot_file.h"
#include "platform/shown_text.h"

extern "C" {
// Suspends the game until the page's storage has committed the file at path as the slot named slot;
// 0 when it has, anything else when the browser did not keep it.
int web_keep_slot(const char *path, const char *slot);
// Suspends the game until the file at path is the slot as the page stores it now (no file when the
// slot is empty); 0 when it is, anything else when the storage could not be read.
int web_fetch_slot(const char *path);
// For the page: the summary of a file of size bytes whose first bytes (up to a record) are given,
// "name\tclass\texperience\ttreasure\tturns", or "" when the game's load check refuses it.
const char *web_slot_summary(const uint8_t *bytes, int size);
}

static SlotFileOps web_slot_ops;

// A save ends by renaming its finished copy over the slot: the page's storage is written first, and
// only a committed write replaces the slot, so a save the browser did not keep fails as any other.
static int web_slot_rename(const char *from, const char *to) {
    if (web_keep_slot(from, to) != 0) {
        errno = EIO;
        return -1;
    }
    // The storage holds the slot now; the file here is only the game's copy of it.
    if (SLOT_FILE_REAL.rename(from, to) != 0) SLOT_FILE_REAL.remove(from);
    return 0;
}

// Another tab may have saved into the slot since this one started.
static int web_slot_open_read(const char *path) {
    if (web_fetch_slot(path) != 0) {
        errno = EIO;
        return -1;
    }
    return SLOT_FILE_REAL.open_read(path);
}

void web_slots_attach() {
    web_slot_ops = SLOT_FILE_REAL;
    web_slot_ops.rename = web_slot_rename;
    web_slot_ops.open_read = web_slot_open_read;
    slot_file_set_ops(&web_slot_ops);
}

void web_slots_detach() {
    slot_file_set_ops(nullptr);
}

// As the game loads a slot: the first record's worth of bytes, a shorter file refused.
const char *web_slot_summary(const uint8_t *bytes, int size) {
    static char summary[128];
    GameRecord record;
    summary[0] = '\0';
    if (!bytes || size < RECORD_SIZE) return summary;
    std::memcpy(&record, bytes, sizeof record);
    if (!player_record_is_valid(&record)) return summary;
    // No byte of a name is shown that is not printable, so that a tab never splits a field.
    std::string name = shown_printable(std::string(record.name, strnlen(record.name, sizeof record.name)));
    std::string class_name =
        shown_printable(std::string(record.class_name, strnlen(record.class_name, sizeof record.class_name)));
    std::snprintf(summary, sizeof summary, "%s\t%s\t%.0f\t%ld\t%ld", name.c_str(), class_name.c_str(),
                  record.experience, static_cast<long>(record.treasure), static_cast<long>(record.turns));
    return summary;
}
