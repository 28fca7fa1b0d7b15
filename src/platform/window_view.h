// The windows' own rules, free of any library: how large the picture is shown and where (the player's
// choice of view, else the space's default: sharp fit or a whole factor), F10 with the view's file, and
// the keys a window keeps for itself (F10, F11, Alt+Enter, Alt+F4). Each window feeds it what its
// library says and lays out what it answers.
#pragma once

#include <cstddef>

#include "platform/scale.h"

struct WindowView {
    // The desktop's size in the display's pixels, 0 x 0 where unknown or too small for the picture.
    int desktop_w, desktop_h;
    // The player's choice of view (F10), kept in the view's file; where there is none, each space has
    // its default.
    bool chosen;
    ScaleMode choice;
    // The view the last space chosen for asked for: the choice, else that space's default. F10 turns
    // from it.
    ScaleMode wanted;
};

// The desktop unknown, and the choice the view's file keeps, if any.
void window_view_start(WindowView *state);

// The picture's size and place in w x h pixels, full screen or a window (window_mode), into *chosen;
// only whole factors where whole_only (a screen whose colours cannot show sharp fit's blends). A window
// is laid out as if it had the room the desktop leaves it; one made smaller than that still shows the
// picture whole, centred.
void window_view_choose(WindowView *state, ScaleView *chosen, bool window_mode, int w, int h,
                        bool whole_only);

// The size in the display's pixels that a window (not full screen) asks for: what its view takes in the
// room the desktop leaves; the picture's own size where the desktop is unknown.
void window_view_window_size(WindowView *state, bool whole_only, int *w, int *h);

// F10: the other view, chosen by the player from now on and kept in the view's file for the next game.
// The caller lays the picture out again.
void window_view_switch(WindowView *state);

// The window's title, in UTF-8: the game's name, then the back end's aside (a replay's speed and pause)
// after a dash (a hyphen where the library shows only Latin-1 titles); the name alone where the aside
// is "". Cut to fit `size` bytes, never inside a character.
enum { WINDOW_TITLE_MAX = 128 }; // within what both libraries keep of a title
void window_title(const char *aside, bool latin1, char *title, size_t size);

// The keys of a window's own, named by the window from its library's key, and what each does.
enum WindowKey { WINDOW_KEY_OTHER, WINDOW_KEY_ENTER, WINDOW_KEY_F4, WINDOW_KEY_F10, WINDOW_KEY_F11 };
enum WindowAction {
    WINDOW_ACTION_NONE,  // a key for the game
    WINDOW_ACTION_MODE,  // F11, Alt+Enter: full screen or the window
    WINDOW_ACTION_VIEW,  // F10: sharp fit or whole factors
    WINDOW_ACTION_CLOSE, // Alt+F4: as the close button, ending the game
};
// What a press of the key does, with Alt held or not. The window's own keys reach the game as nothing.
// Alt+F4 is the window manager's, which never sees it while full screen holds the keyboard: the window
// then acts on it itself.
WindowAction window_key_action(WindowKey key, bool alt);
