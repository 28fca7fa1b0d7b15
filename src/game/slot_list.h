// The ten save slots of the current directory as the help and `durnak --slots` show them.
#pragma once

#include <string>
#include <vector>

enum { SLOT_COUNT = 10, SLOT_LIST_WIDTH = 40 };

// Slot n (0-9) in lines of at most SLOT_LIST_WIDTH characters. A slot with a game takes three: its
// number and the character's name and class; its treasure, experience and turns; and the time it was
// saved. The character is shown whole: the load check lets "name the class" fill a row, and then it
// stands further left. A slot without a game takes one line that says so; during a replay no slot is
// read, and its one line says so.
std::vector<std::string> slot_list_lines(int slot);
