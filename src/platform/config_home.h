// Where the game keeps the player's settings: $XDG_CONFIG_HOME/durnak, as the base directory rules ask.
#pragma once

#include <string>

// The path of a settings file of the game's (view.conf, keys.conf): under $XDG_CONFIG_HOME/durnak when
// that is an absolute path, else ~/.config/durnak; "" where there is no home to keep it in.
std::string config_home_file(const char *name);

// A line of a settings file without the blanks, tabs and carriage returns around it.
std::string config_home_trim(const std::string &text);
