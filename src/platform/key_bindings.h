// The player's own keys (keys.conf): a key bound to one of the game's keys, such as "h = 4". A binding
// never changes the game's rules: one to a move or to another key of the turn prompt applies at the turn
// prompt's wait only, one to F1, F2 or F3 at the waits without a time limit only, and everywhere else a
// key stays itself. A bound key arrives as the game key it stands for, so a recording holds that key.
#pragma once

#include <string>
#include <vector>

#include "platform/hw.h"

struct KeyBinding {
    int key;      // as the back ends give it: a letter upper-cased, a named key by its code
    int game_key; // what it stands for
};

struct KeyBindings {
    std::vector<KeyBinding> bindings;
};

// The bindings of a file's text: one a line, "KEY = GAME_KEY", blank lines and lines starting with #
// skipped. KEY is a printable character or a key's name as recordings write it (F1, SPACE, UP ...);
// GAME_KEY a digit, a letter, SPACE, ENTER, BACKSPACE, ESC, F1, F2 or F3. Each faulty line is said in
// *faults ("line N: why") and left out.
KeyBindings key_bindings_parse(const std::string &text, std::vector<std::string> *faults);

// The key that reaches the game for a key pressed at this wait.
int key_bindings_apply(const KeyBindings &bindings, int key, const HwWait &wait);

// Has these bindings apply to every key the back end gives from now on, in place of any before (a replay's
// keys excepted: it takes those it recorded); none: the keys stay themselves.
void key_bindings_use(const KeyBindings &bindings);

// The bindings in use (none: empty), for the help to show the keys as bound.
const KeyBindings &key_bindings_in_use();

// Reads $XDG_CONFIG_HOME/durnak/keys.conf, when there is one, and has its bindings apply to every key the
// back end gives from now on (a replay takes its recorded keys all the same). Each faulty
// line is named once on standard error.
void key_bindings_use_file();
