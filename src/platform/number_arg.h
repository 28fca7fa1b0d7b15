// The number that --clock and --seed take: an unsigned 32-bit number, decimal or 0x hex.
#pragma once

#include <cstdint>

// Decimal or 0x hex (a leading 0 does not make it octal), 0 to 4294967295; false for anything else.
bool number_arg_u32(const char *text, uint32_t *value);
