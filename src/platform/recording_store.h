// Where durnak keeps the recordings of its games: $XDG_STATE_HOME/durnak/recordings (by default
// ~/.local/state/durnak/recordings), the newest RECORDING_STORE_KEEP of them, each named by the date and
// time its game began and, once it is known, the character's name: 2026-12-21_07-45-03_Fred.durnak-rec.
#pragma once

#include <string>

enum { RECORDING_STORE_KEEP = 50 };

// The directory, from the environment; "" when neither XDG_STATE_HOME nor HOME gives one.
std::string recording_store_dir();

// Creates the directory if need be and a new recording in it, and removes the oldest recordings beyond
// the newest RECORDING_STORE_KEEP - 1 first. Returns a descriptor open for writing, or -1 with *error
// saying why.
int recording_store_create(std::string *error);

// Renames the recording being written to carry the character's name (only letters, digits, - and _
// are kept of it), never over another file: where another game has that name the recording takes the
// next free one of NAME.2, NAME.3, ...; a failure leaves the name it has.
void recording_store_name_character(const char *name);
