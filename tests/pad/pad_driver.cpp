// durnak-pad-driver: the game in the SDL2 window, played with a game controller that SDL's virtual
// joystick stands in for, driven by commands read from a file (a FIFO the test writes). The pad goes
// through the library as a real one does (device added, its buttons and axes as controller events);
// the driver only watches which keys the game offers, to press a button once a prompt is up.
//
// Usage: durnak-pad-driver COMMANDS   (in the game directory, on the display DISPLAY names)
// Commands, one a line:
//   attach | detach            plug the pad in, pull it out
//   press BUTTON... [MS]       hold the buttons together (a b x y back leftshoulder rightshoulder
//                              dpup dpdown dpleft dpright) for MS ms (default 60), then let go
//   stick X Y MS               lean the left stick to (X, Y) for MS ms, then back to the middle
//   when KEYS                  wait (up to 10 s) until the game offers KEYS at a new prompt (SPACE
//                              for the one key " ")
//   sleep MS
// A command that fails ends the program with status 3 and a line on standard error.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "game/main.h"
#include "platform/backend_sdl.h"
#include "platform/hw.h"

namespace {

// The keys the game offered last, and how many offers it has made.
std::mutex offered_lock;
std::string offered;
int offer_count = 0;

void driver_offer_wait(const HwWait *wait) {
    {
        std::lock_guard<std::mutex> hold(offered_lock);
        offered = wait->keys ? wait->keys : "";
        offer_count++;
    }
    SDL_BACKEND.offer_wait(wait);
}

// The SDL2 window, watched where the game offers keys.
const HwBackend DRIVEN_BACKEND = {
    SDL_BACKEND.init,      SDL_BACKEND.term,  SDL_BACKEND.poll_key,      SDL_BACKEND.clock,
    SDL_BACKEND.draw_cell, SDL_BACKEND.fatal, SDL_BACKEND.seed_clock,    SDL_BACKEND.wait,
    SDL_BACKEND.draw_row,  driver_offer_wait, SDL_BACKEND.overlay_shown, SDL_BACKEND.features,
    SDL_BACKEND.aside,
};

[[noreturn]] void driver_fail(const std::string &why) {
    std::fprintf(stderr, "durnak-pad-driver: %s\n", why.c_str());
    std::fflush(stderr);
    _exit(3);
}

void driver_sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int driver_button(const std::string &name) {
    static const struct {
        const char *name;
        SDL_GameControllerButton button;
    } BUTTONS[] = {{"a", SDL_CONTROLLER_BUTTON_A},
                   {"b", SDL_CONTROLLER_BUTTON_B},
                   {"x", SDL_CONTROLLER_BUTTON_X},
                   {"y", SDL_CONTROLLER_BUTTON_Y},
                   {"back", SDL_CONTROLLER_BUTTON_BACK},
                   {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                   {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                   {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP},
                   {"dpdown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                   {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                   {"dpright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
    for (const auto &entry : BUTTONS)
        if (name == entry.name) return entry.button;
    driver_fail("no button called " + name);
}

// The virtual pad: a game controller with every button and axis, each at its own index, so that the
// library maps it as the controller it says it is.
struct VirtualPad {
    int device = -1;
    SDL_Joystick *joystick = nullptr;
};

void driver_attach(VirtualPad *pad) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "durnak test pad";
    pad->device = SDL_JoystickAttachVirtualEx(&desc);
    if (pad->device < 0) driver_fail(std::string("the virtual pad cannot be attached: ") + SDL_GetError());
    pad->joystick = SDL_JoystickOpen(pad->device);
    if (!pad->joystick) driver_fail(std::string("the virtual pad cannot be opened: ") + SDL_GetError());
}

void driver_detach(VirtualPad *pad) {
    if (!pad->joystick) driver_fail("no pad to detach");
    SDL_JoystickClose(pad->joystick);
    if (SDL_JoystickDetachVirtual(pad->device) != 0) driver_fail(std::string("detach: ") + SDL_GetError());
    pad->joystick = nullptr;
    pad->device = -1;
}

// The library reads a virtual pad's state only when the game's thread polls it: a button pressed and
// let go between two reads (a busy machine keeps that thread waiting) would go unseen. So each change
// waits (up to 30 s, for a game that does not read it at all) until the game's thread has read it: until
// read() holds, under the library's lock.
template <typename Read> void driver_until_read(Read read, const char *what) {
    for (int tries = 0; tries < 6000; tries++) {
        SDL_LockJoysticks();
        bool done = read();
        SDL_UnlockJoysticks();
        if (done) return;
        driver_sleep(5);
    }
    driver_fail(std::string("the game did not read the pad's ") + what + " within 30 s");
}

void driver_set_buttons(SDL_Joystick *joystick, const int *buttons, int count, Uint8 state) {
    for (int i = 0; i < count; i++)
        SDL_JoystickSetVirtualButton(joystick, buttons[i], state);
    driver_until_read(
        [&] {
            for (int i = 0; i < count; i++)
                if (SDL_JoystickGetButton(joystick, buttons[i]) != state) return false;
            return true;
        },
        "buttons");
}

void driver_lean(SDL_Joystick *joystick, int x, int y) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    driver_until_read(
        [&] {
            return SDL_JoystickGetAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX) == x &&
                   SDL_JoystickGetAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY) == y;
        },
        "stick");
}

void driver_when(const std::string &keys, int *seen) {
    for (int tries = 0; tries < 6000; tries++) {
        {
            std::lock_guard<std::mutex> hold(offered_lock);
            if (offer_count > *seen && offered == keys) {
                *seen = offer_count;
                return;
            }
        }
        driver_sleep(5);
    }
    std::lock_guard<std::mutex> hold(offered_lock);
    driver_fail("the game did not offer " + keys + " within 30 s (last offered: '" + offered + "')");
}

void driver_run(const char *path) {
    // The library is started by the game's thread.
    while (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        driver_sleep(10);
    std::ifstream commands(path);
    if (!commands) driver_fail(std::string("cannot read ") + path);
    VirtualPad pad;
    int seen = 0;
    std::string line;
    while (std::getline(commands, line)) {
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) continue;
        if (command == "attach") {
            driver_attach(&pad);
        } else if (command == "detach") {
            driver_detach(&pad);
        } else if (command == "press") {
            if (!pad.joystick) driver_fail("no pad to press");
            int buttons[8], count = 0, ms = 60;
            std::string word;
            while (words >> word) {
                if (std::isdigit(static_cast<unsigned char>(word[0])))
                    ms = std::atoi(word.c_str());
                else if (count < 8)
                    buttons[count++] = driver_button(word);
            }
            driver_set_buttons(pad.joystick, buttons, count, SDL_PRESSED);
            driver_sleep(ms);
            driver_set_buttons(pad.joystick, buttons, count, SDL_RELEASED);
        } else if (command == "stick") {
            if (!pad.joystick) driver_fail("no pad to lean");
            int x = 0, y = 0, ms = 60;
            words >> x >> y >> ms;
            driver_lean(pad.joystick, x, y);
            driver_sleep(ms);
            driver_lean(pad.joystick, 0, 0);
        } else if (command == "when") {
            std::string keys;
            words >> keys;
            driver_when(keys == "SPACE" ? " " : keys, &seen);
        } else if (command == "sleep") {
            int ms = 0;
            words >> ms;
            driver_sleep(ms);
        } else {
            driver_fail("unknown command: " + line);
        }
        // Between commands the pad rests a moment, as a player's thumb does.
        driver_sleep(20);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: durnak-pad-driver COMMANDS\n");
        return 2;
    }
    hw_select(&DRIVEN_BACKEND);
    std::thread driver(driver_run, argv[1]);
    driver.detach();
    return game_main();
}
