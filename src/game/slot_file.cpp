// The real file operations of the save slots, and the switch that lets tests put others in their place.
#include "game/slot_file.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"

static int slot_open_new(const char *path) {
    // Private until it is whole: the slot's own permission bits are set just before the rename.
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}
static int slot_open_read(const char *path) {
    return regular_file_open(path);
}
static long slot_write(int fd, const void *data, size_t size) {
    return static_cast<long>(write(fd, data, size));
}
static long slot_read(int fd, void *data, size_t size) {
    return static_cast<long>(read(fd, data, size));
}
static int slot_flush(int fd) {
    return fsync(fd);
}
static int slot_set_mode(int fd, unsigned mode) {
    return fchmod(fd, static_cast<mode_t>(mode));
}
static int slot_close(int fd) {
    return close(fd);
}
static int slot_rename(const char *from, const char *to) {
    return std::rename(from, to);
}
static int slot_flush_dir(const char *path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = fsync(fd);
    close(fd);
    return result;
}
static int slot_remove(const char *path) {
    return unlink(path);
}

const SlotFileOps SLOT_FILE_REAL = {slot_open_new, slot_open_read, slot_write,  slot_read,      slot_flush,
                                    slot_set_mode, slot_close,     slot_rename, slot_flush_dir, slot_remove};

static const SlotFileOps *slot_file_current = &SLOT_FILE_REAL;

const SlotFileOps *slot_file_ops() {
    return slot_file_current;
}

void slot_file_set_ops(const SlotFileOps *ops) {
    slot_file_current = ops ? ops : &SLOT_FILE_REAL;
}
