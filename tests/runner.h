// Test support: run durnak-headless as a process in a directory of its own and read back its outputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/record.h"
#include "tests/screen.h"

struct RunResult {
    int status = -1;
    std::string out;             // standard output
    std::string err;             // standard error
    Screen screen;               // the --screen dump, empty if none was written
    std::vector<uint8_t> record; // the --record dump, empty if none was written
    bool has_record() const { return record.size() == RECORD_SIZE; }
    GameRecord game() const; // the record dump as a GameRecord
};

// A fresh directory holding the data files, for one game's slots.
class GameDir {
  public:
    GameDir();
    ~GameDir();
    const std::string &path() const { return dir_; }
    std::string file(const std::string &name) const { return dir_ + "/" + name; }
    // Runs the headless game here; one that has not ended after two minutes is stopped (status 124).
    RunResult run(const std::string &script, uint32_t clock = 1, const std::string &extra_args = "") const;
    // Replays the recording (a path, or a file name in this directory) in place of a script.
    RunResult replay(const std::string &recording, const std::string &extra_args = "") const;

  private:
    RunResult execute(const std::string &args) const;
    std::string dir_;
};

std::vector<uint8_t> read_file(const std::string &path);
std::string read_text(const std::string &path); // read_file as a string
void write_file(const std::string &path, const std::vector<uint8_t> &bytes);
