// A game controller as the game's keys: its directions as the cursor keys (one step a push, then one
// every PAD_REPEAT_MS while held), its face buttons as the keys the prompt at hand accepts, the
// shoulder buttons stepping through them four at a time. Free of any library: the window back end
// feeds it what the controller does, with the clock.
#pragma once

#include <cstdint>

enum {
    // Long enough for both buttons of a diagonal to be down, short enough not to be felt.
    PAD_SETTLE_MS = 40,
    PAD_REPEAT_MS = 150,
    // How far from the middle a stick must lean to count as pushed, of 32767.
    PAD_STICK_LEAN = 16000,
    PAD_OFFERED_MAX = 32,
    PAD_FACE_BUTTONS = 4,
};

// The directions, as bits; up and down together (or left and right) cancel.
enum { PAD_UP = 1, PAD_DOWN = 2, PAD_LEFT = 4, PAD_RIGHT = 8 };

// The buttons that give keys: the four face buttons, bottom, right, left, top (A, B, X, Y on the
// common pads), and the shoulders.
enum PadButton {
    PAD_FACE_BOTTOM,
    PAD_FACE_RIGHT,
    PAD_FACE_LEFT,
    PAD_FACE_TOP,
    PAD_SHOULDER_LEFT,
    PAD_SHOULDER_RIGHT
};

struct PadKeys {
    char offered[PAD_OFFERED_MAX + 1]; // the keys the prompt at hand accepts; empty: none to give
    int first;                         // the offered key the bottom face button gives
    int aim;                           // the directions held now
    int push_aim;                      // before the push's first step: the widest aim seen in it
    bool stepped;                      // the push under way has given its first step
    int32_t next_step_at;              // clock reading of its next step
};

void pad_reset(PadKeys *pad);
// A new prompt's keys (nullptr: any key, which a controller cannot give); the buttons start again at
// the first of them.
void pad_offer(PadKeys *pad, const char *keys);
// The key a button press gives (0: none); the shoulders give none but move the group of four.
int pad_press(PadKeys *pad, PadButton button);
// The directions held changed (a union of PAD_ bits) at clock reading now; returns the key of a push
// released before its first step was due, else 0.
int pad_aim(PadKeys *pad, int aim, int32_t now);
// The step due by clock reading now, or 0.
int pad_tick(PadKeys *pad, int32_t now);
// Milliseconds from now until the next step is due (0 when it is due), or -1 when nothing is held.
int32_t pad_due_in(const PadKeys *pad, int32_t now);
// The directions a stick leaning (x, y) gives, each of -32768..32767 with down positive.
int pad_stick_aim(int x, int y);
