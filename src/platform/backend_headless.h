// The headless back end: a virtual keyboard fed by a key script, a virtual clock, and the
// picture drawn into memory only when it is wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/hw.h"

extern const HwBackend HEADLESS_BACKEND;

// Parses a key script (tokens separated by white space, '#' comments) and makes it the
// keyboard's input, from the start. On a bad token (a NUL byte included) returns false and says
// which in *error: its first 40 characters and its position.
bool headless_load_script(const std::string &text, std::string *error);

// A script read in pieces, for what headless_script_scan keeps of them: whether a comment runs on.
struct HeadlessScriptScan {
    bool in_comment = false;
};

// How many bytes of this piece of a script to keep: all of them, or, when one of them is a byte no token
// allows outside a comment (a NUL among them), those up to and including it, with *stopped set. The
// script is refused at that byte, so nothing after it need be read.
size_t headless_script_scan(HeadlessScriptScan *scan, const char *piece, size_t size, bool *stopped);

// Resets the virtual clocks: the millisecond clock to 0, the seed clock to first give n.
void headless_reset_clocks(uint32_t seed_clock_start);

// The millisecond clock's next reading, without taking it (the recording's time of a key).
uint32_t headless_ms_now();

// Sets the millisecond clock's next reading (tests of the clock's wrap-around).
void headless_set_ms_clock(uint32_t ms);

// Called when the game asks for a key and the script has no tokens left, before "script ended"
// goes to standard error and the process exits with status 3.
void headless_on_script_end(void (*handler)());

// Whether cells are drawn into the picture (needed for PNG output); off by default.
void headless_set_pixels(bool on);

// The texts that stood on the message line, in order (each non-blank text at the moment the game
// began to wait on it), the first 4,096 of them; cleared by headless_load_script.
const std::vector<std::string> &headless_messages();
// How many times the text stood there (however many there were), and every distinct text with its count.
int headless_message_count(const std::string &text);
std::vector<std::pair<std::string, int>> headless_message_counts();

// Where the keyboard takes its next token once the script is used up: a function that gives a
// token as the script would write it ("H", "ENTER", "TIMEOUT" ...), or null when there are no more.
// Lets a program play the game by looking at the screen before each key. Null switches it off.
using HeadlessTokenSource = const char *(*)();
void headless_set_token_source(HeadlessTokenSource source);

// Tokens not yet handed over.
int headless_tokens_left();
