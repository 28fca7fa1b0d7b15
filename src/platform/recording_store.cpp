// The recordings' directory: created as XDG asks (private), pruned to the newest, names that sort by time.
#include "platform/recording_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char SUFFIX[] = ".durnak-rec";
std::string current_path; // the recording being written, for its renaming
std::string current_stem; // its name without the suffix

bool ends_with_suffix(const std::string &name) {
    size_t n = sizeof SUFFIX - 1;
    return name.size() > n && name.compare(name.size() - n, n, SUFFIX) == 0;
}

// Every directory of the path that is missing, private as the XDG base directories are.
bool make_dirs(const std::string &path) {
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// The recordings in the directory, oldest first (their names begin with the date and time).
std::vector<std::string> recordings_in(const std::string &dir) {
    std::vector<std::string> names;
    DIR *listing = opendir(dir.c_str());
    if (!listing) return names;
    while (const dirent *entry = readdir(listing))
        if (ends_with_suffix(entry->d_name)) names.push_back(entry->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

enum Renamed { RENAMED, TAKEN, NOT_RENAMED };

// A rename that never replaces a file: another game's recording is never lost to this one's name.
Renamed rename_if_free(const std::string &from, const std::string &to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return RENAMED;
    if (errno == EEXIST) return TAKEN;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return NOT_RENAMED;
#endif
    // Where the file system cannot rename so: a new link fails on a name that is taken.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return RENAMED;
    }
    if (errno == EEXIST) return TAKEN;
#ifdef __EMSCRIPTEN__
    // The page's file system has no links, and is its tab's alone: nothing else names a file there.
    if (access(to.c_str(), F_OK) == 0) return TAKEN;
    return std::rename(from.c_str(), to.c_str()) == 0 ? RENAMED : NOT_RENAMED;
#else
    return NOT_RENAMED;
#endif
}

} // namespace

std::string recording_store_dir() {
    const char *state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME counts as unset, as the XDG directories are meant to be read.
    if (state && state[0] == '/') return std::string(state) + "/durnak/recordings";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/durnak/recordings";
    return "";
}

int recording_store_create(std::string *error) {
    std::string dir = recording_store_dir();
    if (dir.empty()) {
        *error = "neither XDG_STATE_HOME nor HOME names a directory";
        return -1;
    }
    if (!make_dirs(dir)) {
        *error = dir + ": " + std::strerror(errno);
        return -1;
    }
    std::vector<std::string> old = recordings_in(dir);
    for (size_t i = 0; i + RECORDING_STORE_KEEP <= old.size(); i++)
        unlink((dir + "/" + old[i]).c_str());
    char stamp[32];
    std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    // Two games begun in the same second get names of their own.
    for (int n = 1; n < 100; n++) {
        std::string stem = stamp;
        if (n > 1) stem += "." + std::to_string(n);
        std::string path = dir + "/" + stem + SUFFIX;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            current_path = path;
            current_stem = dir + "/" + stem;
            return fd;
        }
        if (errno != EEXIST) {
            *error = path + ": " + std::strerror(errno);
            return -1;
        }
    }
    *error = dir + ": too many recordings begun in one second";
    return -1;
}

void recording_store_name_character(const char *name) {
    if (current_path.empty()) return;
    std::string kept;
    for (const char *c = name; *c; c++)
        if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '-' ||
            *c == '_')
            kept += *c;
    if (kept.empty()) return;
    // Another game begun in the same second with the same character may hold the name already.
    for (int n = 1; n < 100; n++) {
        std::string path = current_stem + "_" + kept + (n > 1 ? "." + std::to_string(n) : "") + SUFFIX;
        switch (rename_if_free(current_path, path)) {
        case RENAMED: current_path = path; return;
        case TAKEN: continue;
        case NOT_RENAMED: return;
        }
    }
}
