// The windows' view and keys: the rules both windows follow, whatever library shows them.
#include "platform/window_view.h"

#include <cstring>
#include <string>

#include "platform/view_config.h"

// Works out the picture's size and place from the desktop, the given space and a remembered
// choice, and maps key presses to actions. Start comes first and leaves the desktop unknown; the
// caller then fills in its size. Each layout leaves in `wanted` the view that the next switch
// turns from.
void window_view_start(WindowView *state) {
    state->desktop_w = state->desktop_h = 0;
    state->chosen = view_config_load(&state->choice);
    if (!state->chosen) state->choice = SCALE_WHOLE;
    state->wanted = SCALE_WHOLE;
}

void window_view_choose(WindowView *state, ScaleView *chosen, bool window_mode, int w, int h,
                        bool whole_only) {
    bool on_desktop = window_mode && state->desktop_w > 0;
    int space_w = w, space_h = h;
    if (on_desktop) scale_window_space(state->desktop_w, state->desktop_h, &space_w, &space_h);
    // Set before whole_only applies: an 8-bit 1366x768 screen shows a whole factor, yet sharp is
    // still what it wanted.
    state->wanted = state->chosen ? state->choice : scale_default_mode(space_w, space_h);
    ScaleMode mode = whole_only ? SCALE_WHOLE : state->wanted;
    if (on_desktop)
        scale_window_view(chosen, state->desktop_w, state->desktop_h, mode);
    else
        scale_view_set(chosen, w, h, mode);
    // A window made smaller than asked for still shows the picture whole.
    if (w < chosen->width || h < chosen->height) scale_view_set(chosen, w, h, SCALE_WHOLE);
    // Centred on what is left over: (1366 - 1024) / 2 gives x = 171.
    chosen->x = (w - chosen->width) / 2;
    chosen->y = (h - chosen->height) / 2;
}

void window_view_window_size(WindowView *state, bool whole_only, int *w, int *h) {
    *w = PIXELS_W;
    *h = PIXELS_H;
    if (state->desktop_w <= 0) return;
    ScaleView window;
    window_view_choose(state, &window, true, state->desktop_w, state->desktop_h, whole_only);
    *w = window.width;
    *h = window.height;
}

void window_view_switch(WindowView *state) {
    // Turns from `wanted`, since `choice` is only a placeholder until the player has chosen.
    state->choice = state->wanted == SCALE_SHARP ? SCALE_WHOLE : SCALE_SHARP;
    state->chosen = true;
    view_config_save(state->choice);
}

void window_title(const char *aside, bool latin1, char *title, size_t size) {
    if (size == 0) return;
    std::string full = "The Durnak";
    if (aside[0] != '\0') full += std::string(latin1 ? " - " : " \u2014 ") + aside;
    // Cut before a whole character: never between a character's first byte and the ones that go with it.
    size_t end = full.size() < size ? full.size() : size - 1;
    // Steps back over continuation bytes to the character's first byte. With size 14, end starts
    // at 13, inside the dash at bytes 11 to 13, and stops at 11.
    while (end > 0 && end < full.size() && (static_cast<unsigned char>(full[end]) & 0xc0) == 0x80)
        end--;
    std::memcpy(title, full.data(), end);
    title[end] = '\0';
}

WindowAction window_key_action(WindowKey key, bool alt) {
    switch (key) {
    case WINDOW_KEY_F11: return WINDOW_ACTION_MODE;
    case WINDOW_KEY_F10: return WINDOW_ACTION_VIEW;
    case WINDOW_KEY_ENTER: return alt ? WINDOW_ACTION_MODE : WINDOW_ACTION_NONE;
    case WINDOW_KEY_F4: return alt ? WINDOW_ACTION_CLOSE : WINDOW_ACTION_NONE;
    default: return WINDOW_ACTION_NONE;
    }
}
