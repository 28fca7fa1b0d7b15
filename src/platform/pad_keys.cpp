// A game controller as the game's keys: the push-and-repeat of the directions, the offered keys.
#include "platform/pad_keys.h"

#include <cstring>

#include "platform/codes.h"

void pad_reset(PadKeys *pad) {
    std::memset(pad, 0, sizeof *pad);
}

void pad_offer(PadKeys *pad, const char *keys) {
    keys = keys ? keys : "";
    std::strncpy(pad->offered, keys, PAD_OFFERED_MAX);
    pad->offered[PAD_OFFERED_MAX] = '\0';
    pad->first = 0;
}

int pad_press(PadKeys *pad, PadButton button) {
    int count = static_cast<int>(std::strlen(pad->offered));
    if (count == 0) return 0;
    switch (button) {
    case PAD_SHOULDER_RIGHT:
        pad->first = pad->first + PAD_FACE_BUTTONS < count ? pad->first + PAD_FACE_BUTTONS : 0;
        return 0;
    case PAD_SHOULDER_LEFT:
        pad->first = pad->first >= PAD_FACE_BUTTONS ? pad->first - PAD_FACE_BUTTONS
                                                    : (count - 1) / PAD_FACE_BUTTONS * PAD_FACE_BUTTONS;
        return 0;
    default: {
        int at = pad->first + static_cast<int>(button);
        return at < count ? static_cast<unsigned char>(pad->offered[at]) : 0;
    }
    }
}

// Opposite directions held together cancel.
static int pad_clean(int aim) {
    if ((aim & (PAD_UP | PAD_DOWN)) == (PAD_UP | PAD_DOWN)) aim &= ~(PAD_UP | PAD_DOWN);
    if ((aim & (PAD_LEFT | PAD_RIGHT)) == (PAD_LEFT | PAD_RIGHT)) aim &= ~(PAD_LEFT | PAD_RIGHT);
    return aim;
}

static int pad_axes(int aim) {
    return ((aim & (PAD_UP | PAD_DOWN)) != 0) + ((aim & (PAD_LEFT | PAD_RIGHT)) != 0);
}

// The cursor key of a direction, diagonals as the keys of the numeric pad's corners.
static int pad_key(int aim) {
    switch (aim) {
    case PAD_UP: return HW_KEY_UP;
    case PAD_DOWN: return HW_KEY_DOWN;
    case PAD_LEFT: return HW_KEY_LEFT;
    case PAD_RIGHT: return HW_KEY_RIGHT;
    case PAD_UP | PAD_LEFT: return HW_KEY_HOME;
    case PAD_UP | PAD_RIGHT: return HW_KEY_PGUP;
    case PAD_DOWN | PAD_LEFT: return HW_KEY_END;
    case PAD_DOWN | PAD_RIGHT: return HW_KEY_PGDN;
    default: return 0;
    }
}

int pad_aim(PadKeys *pad, int aim, int32_t now) {
    aim = pad_clean(aim);
    int was = pad->aim;
    pad->aim = aim;
    if (aim != 0 && was == 0) {
        // A new push: its first step waits a moment, so that a diagonal's second button is in.
        pad->push_aim = aim;
        pad->stepped = false;
        pad->next_step_at = static_cast<int32_t>(static_cast<uint32_t>(now) + PAD_SETTLE_MS);
        return 0;
    }
    if (!pad->stepped && aim != 0 && pad_axes(aim) >= pad_axes(pad->push_aim)) pad->push_aim = aim;
    // Let go before its step was due, a push still makes its one step.
    if (aim == 0 && was != 0 && !pad->stepped) return pad_key(pad->push_aim);
    return 0;
}

int32_t pad_due_in(const PadKeys *pad, int32_t now) {
    if (pad->aim == 0) return -1;
    int32_t left =
        static_cast<int32_t>(static_cast<uint32_t>(pad->next_step_at) - static_cast<uint32_t>(now));
    return left > 0 ? left : 0;
}

int pad_tick(PadKeys *pad, int32_t now) {
    if (pad_due_in(pad, now) != 0) return 0;
    int aim = pad->stepped ? pad->aim : pad->push_aim;
    pad->stepped = true;
    pad->next_step_at = static_cast<int32_t>(static_cast<uint32_t>(now) + PAD_REPEAT_MS);
    return pad_key(aim);
}

int pad_stick_aim(int x, int y) {
    int aim = 0;
    if (x <= -PAD_STICK_LEAN) aim |= PAD_LEFT;
    if (x >= PAD_STICK_LEAN) aim |= PAD_RIGHT;
    if (y <= -PAD_STICK_LEAN) aim |= PAD_UP;
    if (y >= PAD_STICK_LEAN) aim |= PAD_DOWN;
    return aim;
}
