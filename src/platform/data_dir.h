// Where every back end reads FONT.PCX and GRAPHICS.BIN from: the entry point (or a test) chooses the
// directory once, the back end's start-up loads both files from it. durnak searches the candidates
// below, the runner keeps to the current directory, the page to the folder its build embeds them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The directories to look in, in order: the current directory (""), the installation's data directory
// (install_relative to the executable's directory), then the executable's directory itself (a build
// tree); only the first without the executable's directory.
std::vector<std::string> data_dir_candidates(const std::string &executable_dir, const char *install_relative);
// The first candidate that holds either file, which then supplies both, so that a broken file there is
// reported rather than passed over; "" when none does, and the game then reports the files missing as
// it always did.
std::string data_dir_find(const std::vector<std::string> &candidates);

// The directory of the running executable (through /proc/self/exe), or "" when it cannot be known.
std::string data_dir_of_executable();

// The directory chosen for the back ends; "" (the current directory) until set.
void data_dir_use(const std::string &dir);
// Reads both data files from the chosen directory; a fault there ends the game as pixels_load_data says.
void data_dir_load_files();
// The fingerprint of both data files of the chosen directory, as recordings hold it.
uint64_t data_dir_fingerprint();
