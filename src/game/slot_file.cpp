// The real file operations of the save slots, and the switch that lets tests put others in their place.
#include "game/slot_file.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

static int slot_open_new(const char *path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
}
static int slot_open_read(const char *path) {
    return open(path, O_RDONLY);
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
static int slot_close(int fd) {
    return close(fd);
}
static int slot_rename(const char *from, const char *to) {
    return std::rename(from, to);
}
static int slot_remove(const char *path) {
    return unlink(path);
}

const SlotFileOps SLOT_FILE_REAL = {slot_open_new, slot_open_read, slot_write,  slot_read,
                                    slot_flush,    slot_close,     slot_rename, slot_remove};

static const SlotFileOps *slot_file_current = &SLOT_FILE_REAL;

const SlotFileOps *slot_file_ops() {
    return slot_file_current;
}

void slot_file_set_ops(const SlotFileOps *ops) {
    slot_file_current = ops ? ops : &SLOT_FILE_REAL;
}
