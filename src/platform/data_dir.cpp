// The choice of the directory the data files come from, and their loading from it.
#include "platform/data_dir.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pixels.h"
#include "platform/recording_format.h"

static const char *const DATA_FILE_NAMES[] = {"FONT.PCX", "GRAPHICS.BIN"};

static std::string data_dir_chosen;

// The prefix that names a file in the directory: "" for the current one, else the path and a slash.
static std::string data_dir_prefix(const std::string &dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

// Whether the directory holds a file of that name (any kind but a directory: a broken one still counts,
// and so does a symbolic link to nothing).
static bool data_dir_holds(const std::string &dir, const char *name) {
    std::string path = data_dir_prefix(dir) + name;
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return !S_ISDIR(info.st_mode);
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string data_dir_find(const std::vector<std::string> &candidates) {
    for (const std::string &dir : candidates)
        for (const char *name : DATA_FILE_NAMES)
            if (data_dir_holds(dir, name)) return dir;
    return "";
}

std::vector<std::string> data_dir_candidates(const std::string &executable_dir,
                                             const char *install_relative) {
    std::vector<std::string> candidates{""};
    if (executable_dir.empty()) return candidates;
    candidates.push_back(data_dir_prefix(executable_dir) + install_relative);
    candidates.push_back(executable_dir);
    return candidates;
}

std::string data_dir_of_executable() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string text(path, static_cast<size_t>(length));
    size_t slash = text.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : text.substr(0, slash);
}

void data_dir_use(const std::string &dir) {
    data_dir_chosen = dir;
}

void data_dir_load_files() {
    std::string prefix = data_dir_prefix(data_dir_chosen);
    pixels_load_data((prefix + DATA_FILE_NAMES[0]).c_str(), (prefix + DATA_FILE_NAMES[1]).c_str());
}

uint64_t data_dir_fingerprint() {
    std::string prefix = data_dir_prefix(data_dir_chosen);
    return recording_data_fingerprint((prefix + DATA_FILE_NAMES[0]).c_str(),
                                      (prefix + DATA_FILE_NAMES[1]).c_str());
}
