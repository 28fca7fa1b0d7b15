// The keys by name, as recordings write them: a printable character as itself, the keys with a name of
// their own (SPACE, ENTER, the cursor keys, F1 ...) by that name, any other code of 1-255 as 0xNN.
#pragma once

#include <string>

std::string key_name(int code);
// The code of a key's name, or 0 when no key has that name (or the code it gives).
int key_code(const std::string &name);
