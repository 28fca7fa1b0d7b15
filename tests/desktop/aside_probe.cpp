// durnak-aside-probe: a window back end (sdl or allegro) started in the game directory, given the asides
// read from standard input, one a line ("-" for the empty one, which restores the title); after each
// it prints "shown" once the window has had a moment to take it. Ends at the end of its input.
// Usage: durnak-aside-probe sdl|allegro   (on the display DISPLAY names)
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "io/io_alleg.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#if DURNAK_SDL
#include "platform/backend_sdl.h"
#endif

int main(int argc, char **argv) {
    if (argc != 2 || (std::strcmp(argv[1], "sdl") != 0 && std::strcmp(argv[1], "allegro") != 0)) {
        std::fprintf(stderr, "usage: durnak-aside-probe sdl|allegro\n");
        return 2;
    }
#if DURNAK_SDL
    hw_select(std::strcmp(argv[1], "sdl") == 0 ? &SDL_BACKEND : &ALLEGRO_BACKEND);
#else
    if (std::strcmp(argv[1], "sdl") == 0) {
        std::fprintf(stderr, "durnak-aside-probe: built without the SDL2 window\n");
        return 2;
    }
    hw_select(&ALLEGRO_BACKEND);
#endif
    data_dir_use(".");
    hw_init();
    std::printf("started\n");
    std::fflush(stdout);
    std::string line;
    for (;;) {
        // The window is served between the lines, as the game serves it between its keys.
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) == 0) {
            hw_wait(20, false);
            continue;
        }
        char c;
        if (read(STDIN_FILENO, &c, 1) != 1) break;
        if (c != '\n') {
            line += c;
            continue;
        }
        hw_aside(line == "-" ? "" : line.c_str());
        line.clear();
        for (int i = 0; i < 5; i++)
            hw_wait(20, false);
        std::printf("shown\n");
        std::fflush(stdout);
    }
    hw_term();
    return 0;
}
