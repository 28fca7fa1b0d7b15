// The file of the view and the player's other settings: lines "scaling=sharp" or "scaling=whole",
// "palette=NAME" and "more-time=N", each once; blank lines and lines starting with # are allowed.
#include "platform/view_config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/config_home.h"
#include "platform/palette.h"
#include "platform/regular_file.h"

enum { VIEW_CONFIG_MAX = 4096 }; // far more than the file ever holds

std::string view_config_path() {
    return config_home_file("view.conf");
}

// The number of times as long a "more-time" value asks for (0: untimed); false for any other value.
bool view_config_more_time(const std::string &value, int *factor) {
    static const struct {
        const char *text;
        int factor;
    } VALUES[] = {{"2", 2}, {"3", 3}, {"5", 5}, {"untimed", 0}};
    for (const auto &known : VALUES)
        if (value == known.text) return *factor = known.factor, true;
    return false;
}

// The settings a file's text makes; false when it makes none, or any line says anything else or a
// setting twice.
static bool view_config_parse(const std::string &text, ViewSettings *settings) {
    ViewSettings read;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = config_home_trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        std::string name = config_home_trim(line.substr(0, equals)),
                    value = config_home_trim(line.substr(equals + 1));
        if (name == "scaling" && !read.has_scaling && (value == "sharp" || value == "whole")) {
            read.has_scaling = true;
            read.scaling = value == "sharp" ? SCALE_SHARP : SCALE_WHOLE;
        } else if (name == "palette" && !read.has_palette && palette_by_name(value, &read.palette)) {
            read.has_palette = true;
        } else if (name == "more-time" && !read.has_more_time &&
                   view_config_more_time(value, &read.more_time)) {
            read.has_more_time = true;
        } else {
            return false;
        }
    }
    if (!read.has_scaling && !read.has_palette && !read.has_more_time) return false;
    *settings = read;
    return true;
}

// The settings kept, into *settings; false when there are none. Faults are said on standard error unless
// quiet.
static bool view_config_read_settings(ViewSettings *settings, bool quiet) {
    *settings = ViewSettings();
    std::string path = view_config_path();
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    const char *fault = nullptr;
    switch (regular_file_read(path.c_str(), VIEW_CONFIG_MAX, &bytes)) {
    case FILE_READ_MISSING: return false;
    case FILE_READ_NOT_REGULAR: fault = "it is not a regular file"; break;
    case FILE_READ_FAILED: fault = "it cannot be read"; break;
    case FILE_READ_LONGER: fault = "it is far too long"; break;
    case FILE_READ_OK:
        if (view_config_parse(std::string(bytes.begin(), bytes.end()), settings)) return true;
        fault = "it should hold lines of scaling=sharp or whole, palette=default, high-contrast or "
                "deuteranopia, and more-time=2, 3, 5 or untimed, each once";
        break;
    }
    // Said once, however often the same file is read (at the start and again by the window's view); a file
    // that has changed since is said again.
    static std::string said;
    std::string now = path + '\n' + fault + '\n' + std::string(bytes.begin(), bytes.end());
    if (!quiet && now != said) std::fprintf(stderr, "The Durnak ignores %s: %s.\n", path.c_str(), fault);
    if (!quiet) said = now;
    return false;
}

bool view_config_read(ViewSettings *settings) {
    return view_config_read_settings(settings, false);
}

bool view_config_load(ScaleMode *mode) {
    ViewSettings settings;
    if (!view_config_read(&settings) || !settings.has_scaling) return false;
    *mode = settings.scaling;
    return true;
}

// Makes the directory and those above it that are missing, private to the user as the base directory
// rules ask.
static bool view_config_make_dirs(const std::string &dir) {
    for (size_t at = 1; at <= dir.size(); at++) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

static bool view_config_not_kept(const std::string &path, int error) {
    std::fprintf(stderr, "The Durnak could not keep the view in %s: %s.\n", path.c_str(),
                 std::strerror(error));
    return false;
}

// Writes the text into a file of its own beside path, on the disk, and renames it over path: the file is
// the old one or the new one, whole, also after a crash, and two games switching at once do not write
// into each other's part. 0, or the error.
static int view_config_replace(const std::string &path, const char *text) {
    std::string part = path + ".XXXXXX";
    int fd = mkostemp(&part[0], O_CLOEXEC);
    if (fd < 0) return errno;
    size_t size = std::strlen(text), done = 0;
    int error = 0;
    while (done < size && error == 0) {
        ssize_t wrote = write(fd, text + done, size - done);
        if (wrote < 0 && errno != EINTR) error = errno;
        if (wrote > 0) done += static_cast<size_t>(wrote);
    }
    if (error == 0 && (fchmod(fd, 0644) != 0 || fsync(fd) != 0)) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(part.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(part.c_str());
        return error;
    }
    int dir = open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

bool view_config_save(ScaleMode mode) {
    std::string path = view_config_path();
    if (path.empty()) {
        std::fprintf(stderr, "The Durnak cannot keep the view: neither XDG_CONFIG_HOME nor HOME is set.\n");
        return false;
    }
    // The other settings stay as they are; those of a faulty file, already said at its reading, go.
    ViewSettings settings;
    view_config_read_settings(&settings, true);
    std::string text = "# The Durnak's view, switched with F10.\n";
    text += mode == SCALE_SHARP ? "scaling=sharp\n" : "scaling=whole\n";
    if (settings.has_palette) text += std::string("palette=") + palette_name(settings.palette) + "\n";
    if (settings.has_more_time)
        text += "more-time=" +
                (settings.more_time == 0 ? std::string("untimed") : std::to_string(settings.more_time)) +
                "\n";
    if (!view_config_make_dirs(path.substr(0, path.rfind('/')))) return view_config_not_kept(path, errno);
    int error = view_config_replace(path, text.c_str());
    return error == 0 || view_config_not_kept(path, error);
}

ScaleMode view_config_mode(int w, int h) {
    ScaleMode mode;
    return view_config_load(&mode) ? mode : scale_default_mode(w, h);
}
