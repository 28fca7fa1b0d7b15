// The settings' directory.
#include "platform/config_home.h"

#include <cstdlib>

std::string config_home_trim(const std::string &text) {
    size_t from = text.find_first_not_of(" \t\r"), to = text.find_last_not_of(" \t\r");
    // For " a b\r", from is 1 and to is 3, giving "a b"; all-blank text must return first, since
    // substr throws when from is npos.
    return from == std::string::npos ? "" : text.substr(from, to - from + 1);
}

std::string config_home_file(const char *name) {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    std::string home;
    // An empty value fails this test too, so it counts as unset.
    if (xdg && xdg[0] == '/') {
        home = xdg;
    } else {
        const char *user_home = std::getenv("HOME");
        if (!user_home || user_home[0] != '/') return "";
        home = std::string(user_home) + "/.config";
    }
    // Only builds the path: neither the directory nor the file is checked or created here.
    return home + "/durnak/" + name;
}
