// The terminal's key sequences: what the cursor and keypad keys send, as the game's key codes.
// Free of curses, so that the table can be tested without a terminal.
#pragma once

// The key of an escape sequence, given without its Escape, in the forms terminals send the cursor
// and keypad keys: "O" and one byte (SS3: the application keypad, cursor keys in application mode),
// or "[", parameters and a final byte (CSI, with or without modifiers), or the Linux console's "[["
// and a letter for F1-F5. A digit, Enter or an operator of the keypad, a HW_KEY_ cursor key,
// HW_KEY_F1-F3, or 0 for any other sequence.
int term_sequence_key(const char *text);
