// The ten save slots of the current directory as the help and `durnak --slots` show them.
#pragma once

#include <string>

enum { SLOT_COUNT = 10, SLOT_LIST_WIDTH = 40 };

// Slot n (0-9) in two lines of at most SLOT_LIST_WIDTH characters: its number, the character's name and
// class and the time it was saved; then its treasure, experience and turns. A slot without a game says
// so on the first line and leaves the second empty; during a replay no slot is read, and the first line
// says so.
void slot_list_lines(int slot, std::string *first, std::string *second);
