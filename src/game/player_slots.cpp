// The save slots: the slot prompt, saving through a temporary file of the game's own, and loading only
// what passes the check.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "game/ending.h"
#include "game/help.h"
#include "game/main.h"
#include "game/player.h"
#include "game/slot_file.h"
#include "game/slot_temp.h"
#include "io/io.h"
#include "platform/recording.h"

static const char MODULE_NAME[] = "player";

enum { SLOT_NAME_SIZE = 16 };

static int slot_digit(const char *name) {
    return name[6] - '0';
}

const char *player_slot_name() {
    static char name[SLOT_NAME_SIZE];
    player_message("Enter a game slot 0-9", 0);
    io_overlay_topic_next(HELP_SLOT);
    int key = io_get_key_from("0123456789");
    std::snprintf(name, sizeof name, "DURNAK%c.DAT", key);
    return name;
}

static bool slot_write_all(const SlotFileOps *ops, int fd, const unsigned char *data, size_t size) {
    while (size > 0) {
        long written = ops->write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The permission bits the new slot keeps: the old slot's, or for a new one what the game always
// gave (0644 less the umask).
static unsigned slot_mode(const char *name) {
    struct stat info;
    if (stat(name, &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
    mode_t mask = umask(0); // the umask is read only by setting it: put straight back
    umask(mask);
    return 0644 & ~mask;
}

// Writes, flushes and closes the temporary file; false (and the file removed) when any step failed.
static bool slot_write_temp(const SlotFileOps *ops, const char *temp, unsigned mode,
                            const GameRecord *record) {
    int fd = ops->open_new(temp);
    if (fd < 0) return false;
    bool done = slot_write_all(ops, fd, reinterpret_cast<const unsigned char *>(record), sizeof *record) &&
                ops->flush(fd) == 0 && ops->set_mode(fd, mode) == 0;
    if (ops->close(fd) != 0) done = false;
    if (!done) ops->remove(temp);
    return done;
}

// The slot is replaced only by the rename of this game's own complete, flushed copy, so a failure at any
// step, or another game saving into the same slot at the same time, leaves a whole record in the slot.
static bool slot_save(const char *name, const GameRecord *record) {
    const SlotFileOps *ops = slot_file_ops();
    slot_temp_remove_stale(name);
    char temp[SLOT_TEMP_NAME_SIZE];
    slot_temp_name(name, temp, sizeof temp);
    // Beyond a file-size limit a write fails like one on a full disk instead of ending the game.
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &before);
    bool done = slot_write_temp(ops, temp, slot_mode(name), record);
    sigaction(SIGXFSZ, &before, nullptr);
    if (done && ops->rename(temp, name) != 0) {
        ops->remove(temp);
        return false;
    }
    // The rename has happened: a directory that cannot be flushed does not undo the save.
    if (done) ops->flush_dir(".");
    return done;
}

int player_save(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    const char *name = player_slot_name();
    bool kept = slot_save(name, record);
    recording_saved(slot_digit(name), kept, record);
    ending_saved(slot_digit(name), kept);
    if (kept) return 1;
    player_message("The game could not be saved", MESSAGE_DELAY_LONG);
    return 0;
}

enum SlotRead { SLOT_READ_OK, SLOT_READ_MISSING, SLOT_READ_REFUSED };

// Reads the first RECORD_SIZE bytes of the slot into the buffer; a longer file keeps the rest unread.
static SlotRead slot_read(const char *name, unsigned char *buffer) {
    const SlotFileOps *ops = slot_file_ops();
    int fd = ops->open_read(name);
    if (fd < 0) return errno == ENOENT ? SLOT_READ_MISSING : SLOT_READ_REFUSED;
    size_t got = 0;
    while (got < RECORD_SIZE) {
        long count = ops->read(fd, buffer + got, RECORD_SIZE - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<size_t>(count);
    }
    ops->close(fd);
    return got == RECORD_SIZE ? SLOT_READ_OK : SLOT_READ_REFUSED;
}

SlotHolds player_slot_peek(const char *name, GameRecord *out) {
    IO_CHECK(name && out, MODULE_NAME);
    GameRecord read;
    SlotRead result = slot_read(name, reinterpret_cast<unsigned char *>(&read));
    if (result == SLOT_READ_MISSING) return SLOT_HOLDS_NOTHING;
    if (result != SLOT_READ_OK || !player_record_is_valid(&read)) return SLOT_HOLDS_UNUSABLE;
    std::memcpy(out, &read, sizeof read);
    return SLOT_HOLDS_GAME;
}

int player_load(GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    for (;;) {
        io_clear_screen();
        write_centred(14, COLOUR_CYAN, "Do you want to Load a game ?");
        io_overlay_topic_next(HELP_LOAD);
        if (io_get_key_from("YN") == 'N') return 0;

        // The record is written only once the bytes have passed the check.
        GameRecord loaded;
        const char *name = player_slot_name();
        SlotRead result = slot_read(name, reinterpret_cast<unsigned char *>(&loaded));
        bool usable = result == SLOT_READ_OK && player_record_is_valid(&loaded);
        recording_slot_read(slot_digit(name),
                            usable                        ? REC_SLOT_RECORD
                            : result == SLOT_READ_MISSING ? REC_SLOT_EMPTY
                                                          : REC_SLOT_REFUSED,
                            &loaded);
        if (usable) {
            std::memcpy(record, &loaded, sizeof loaded);
            return 1;
        }
        if (result != SLOT_READ_MISSING) player_message("That slot cannot be used", MESSAGE_DELAY_LONG);
    }
}
