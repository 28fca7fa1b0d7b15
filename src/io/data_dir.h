// Where the window and the terminal read FONT.PCX and GRAPHICS.BIN from. The headless runner keeps to
// the current directory (or the one its tests set) and does not use this.
#pragma once

#include <string>
#include <vector>

// The candidates in order: the current directory (""), the install's data directory given relative to
// the executable's directory, then the executable's directory itself. The first that holds either file
// supplies both, so that a broken file there is reported rather than passed over; "" when none does,
// and the game then reports the files missing as it always did.
std::string data_dir_find(const std::vector<std::string> &candidates);
std::vector<std::string> data_dir_candidates(const std::string &executable_dir, const char *install_relative);

// The directory of the running executable (through /proc/self/exe), or "" when it cannot be known.
std::string data_dir_of_executable();

// The directory chosen for the back ends; "" (the current directory) until set.
void data_dir_use(const std::string &dir);
// Reads both data files from the chosen directory; a fault there ends the game as pixels_load_data says.
void data_dir_load_files();
