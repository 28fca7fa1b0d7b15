// Test support for the save slots: faults injected into the real file operations, one table of the
// failures a save must survive, and the temporary files a save leaves in the current directory.
#pragma once

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "game/slot_file.h"

inline int slot_fail_open(const char *) {
    errno = EACCES;
    return -1;
}
inline int slot_fail_open_read_only(const char *) {
    errno = EROFS;
    return -1;
}
inline long slot_fail_write(int, const void *, size_t) {
    errno = ENOSPC;
    return -1;
}
inline long slot_zero_write(int, const void *, size_t) {
    return 0;
}
// Half of what is asked, then a full disk: two calls per save.
inline long slot_half_then_fail_write(int fd, const void *data, size_t size) {
    static bool failing = true;
    failing = !failing;
    if (failing) return slot_fail_write(fd, data, size);
    return SLOT_FILE_REAL.write(fd, data, size / 2);
}
inline long slot_small_write(int fd, const void *data, size_t size) {
    return SLOT_FILE_REAL.write(fd, data, size < 100 ? size : 100);
}
inline long slot_small_read(int fd, void *data, size_t size) {
    return SLOT_FILE_REAL.read(fd, data, size < 7 ? size : 7);
}
inline int slot_fail_flush(int) {
    errno = EIO;
    return -1;
}
inline int slot_fail_set_mode(int, unsigned) {
    errno = EPERM;
    return -1;
}
inline int slot_fail_close(int fd) {
    SLOT_FILE_REAL.close(fd);
    errno = EIO;
    return -1;
}
inline int slot_fail_rename(const char *, const char *) {
    errno = EXDEV;
    return -1;
}
inline int slot_fail_flush_dir(const char *) {
    errno = EINVAL;
    return -1;
}

// Every way a save can fail before its rename has happened; each must leave the old slot as it was.
struct SlotSaveFault {
    const char *what;
    void (*spoil)(SlotFileOps *);
};

inline const std::vector<SlotSaveFault> &slot_save_faults() {
    static const std::vector<SlotSaveFault> faults = {
        {"open", [](SlotFileOps *o) { o->open_new = slot_fail_open; }},
        {"read-only file system", [](SlotFileOps *o) { o->open_new = slot_fail_open_read_only; }},
        {"write", [](SlotFileOps *o) { o->write = slot_fail_write; }},
        {"write of nothing", [](SlotFileOps *o) { o->write = slot_zero_write; }},
        {"write that fails part-way", [](SlotFileOps *o) { o->write = slot_half_then_fail_write; }},
        {"flush", [](SlotFileOps *o) { o->flush = slot_fail_flush; }},
        {"permission bits", [](SlotFileOps *o) { o->set_mode = slot_fail_set_mode; }},
        {"close", [](SlotFileOps *o) { o->close = slot_fail_close; }},
        {"rename", [](SlotFileOps *o) { o->rename = slot_fail_rename; }},
    };
    return faults;
}

// The names in the directory that start with the slot's name and end in ".tmp".
inline std::vector<std::string> slot_temp_files(const char *slot, const std::string &directory = ".") {
    std::vector<std::string> names;
    DIR *dir = opendir(directory.c_str());
    if (!dir) return names;
    const std::string prefix = std::string(slot) + ".";
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > prefix.size() + 4 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            names.push_back(name);
    }
    closedir(dir);
    return names;
}
