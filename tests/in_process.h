// Test support: a whole game played in a forked child of the test program, on the headless back end,
// with the outputs of the game sent back: status, record, screen and every text of the message line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/record.h"
#include "platform/backend_headless.h"
#include "tests/runner.h"
#include "tests/screen.h"

struct InProcessRun {
    int status = -1; // the game's exit status: 0 when it ended by itself, 3 when the keys ran out
    bool has_record = false;
    GameRecord record{};               // the record as it stood at the end
    Screen screen;                     // the screen as it stood at the end
    std::vector<std::string> messages; // the texts that stood on the message line, in order (the first 4,096)
    std::map<std::string, int> message_counts; // every distinct text, with how many times it stood there
    std::vector<int> notes;                    // what the token source chose to report
    std::string out;                           // standard output (the exit text)
    std::string err; // standard error ("script ended", a broken contract, a sanitizer)
    int count(const std::string &message) const; // how often the text stood on the message line
};

// What the token source has to report, read in the child once the game is over.
using InProcessNotes = std::vector<int> (*)();

// Plays the game in a child process whose current directory is the game directory (its slots): the
// script's keys first, then those of the token source, if any.
InProcessRun play_in_process(const GameDir &dir, const std::string &script, uint32_t clock,
                             HeadlessTokenSource source = nullptr, InProcessNotes notes = nullptr);
