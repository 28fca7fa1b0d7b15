// Bytes from a file shown on a terminal or in a message: as they cannot take it over, and as a reader
// sees each byte that is there.
#pragma once

#include <cstddef>
#include <string>

// Each byte that is no printable ASCII character (a control byte, DEL, any byte above 127) made '?',
// as the page shows a slot's name and class and `durnak --slots` prints them.
std::string shown_printable(std::string text);

// The first `limit` bytes of text in double quotes ("..." inside them when there are more), each byte that
// cannot be seen as it is written in a form that can: \r, \n, \t, \\, \" and \xHH for the others (a
// control byte, DEL, any byte above 127). For the messages that quote a file's bytes.
std::string shown_quoted(const std::string &text, size_t limit);
