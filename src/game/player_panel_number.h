// The panel's whole numbers printed as their formats say, without a printf: in a fight the panel's
// turns, stamina and the monster's strengths change at nearly every prompt.
#pragma once

#include <cstddef>
#include <initializer_list>

// Prints values into text (size bytes, ending in a zero) as snprintf(text, size, format, values...) would,
// for a format of plain characters and left-justified whole numbers alone ("%-6d", "%-4ld", "%d"). A
// format with anything else, or a text that does not fit, is a broken contract.
void player_print_whole(char *text, size_t size, const char *format, std::initializer_list<long> values);
