// Temporary files of saves: named after the process that writes them, so that games saving into one slot
// at once never write, rename or delete each other's.
#include "game/slot_temp.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

#include "game/slot_file.h"

static const char TEMP_SUFFIX[] = ".tmp";

void slot_temp_name(const char *slot, char *out, size_t size) {
    std::snprintf(out, size, "%s.%ld%s", slot, static_cast<long>(getpid()), TEMP_SUFFIX);
}

// The process id in "<slot>.<pid>.tmp", or 0 when the name is not one of the slot's temporary files.
static long slot_temp_owner(const char *slot, const char *name) {
    size_t slot_length = std::strlen(slot);
    if (std::strncmp(name, slot, slot_length) != 0 || name[slot_length] != '.') return 0;
    const char *digits = name + slot_length + 1;
    if (*digits < '1' || *digits > '9') return 0;
    char *end = nullptr;
    errno = 0;
    long pid = std::strtol(digits, &end, 10);
    if (errno != 0 || pid <= 0 || pid > INT32_MAX || std::strcmp(end, TEMP_SUFFIX) != 0) return 0;
    return pid;
}

// A save of this process never runs beside another one, so its own leftover is stale too. A process
// that exists but belongs to someone else (EPERM) still counts as running.
static bool slot_temp_owner_gone(long pid) {
    if (pid == static_cast<long>(getpid())) return true;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void slot_temp_remove_stale(const char *slot) {
    DIR *dir = opendir(".");
    if (!dir) return;
    while (const dirent *entry = readdir(dir)) {
        long pid = slot_temp_owner(slot, entry->d_name);
        if (pid > 0 && slot_temp_owner_gone(pid)) slot_file_ops()->remove(entry->d_name);
    }
    closedir(dir);
}
