// The game's entry point: reads the options, finds the data files, chooses the window back end with the
// terminal to fall back on (or the terminal alone), and runs the game.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "game/main.h"
#include "io/io_alleg.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#include "platform/io_term.h"
#include "platform/std_output.h"

static const char USAGE_LINE[] = "Usage: durnak [--terminal | --help | --version]\n";

static void print_help() {
    std::fputs(USAGE_LINE, stdout);
    std::fputs("Plays The Durnak, a fantasy adventure, in a window, or in the terminal where no\n"
               "graphics display can be opened.\n"
               "\n"
               "  --terminal  play in the terminal even where a display could be opened\n"
               "  --help      show this help and exit\n"
               "  --version   show the version and exit\n"
               "\n"
               "FONT.PCX and GRAPHICS.BIN are read from the current directory, else from the\n"
               "installed data directory; the save slots DURNAK0.DAT to DURNAK9.DAT are kept in\n"
               "the current directory. See durnak(6).\n",
               stdout);
}

int main(int argc, char **argv) {
    std_output_reserve();
    bool terminal_only = false;
    if (argc > 2) {
        std::fprintf(stderr, "durnak: too many arguments\n%s", USAGE_LINE);
        return 2;
    }
    if (argc == 2) {
        const char *option = argv[1];
        if (std::strcmp(option, "--help") == 0) {
            print_help();
            return std_output_status("durnak", 0);
        }
        if (std::strcmp(option, "--version") == 0) {
            std::printf("%s\n", GAME_VERSION_LINE);
            return std_output_status("durnak", 0);
        }
        if (std::strcmp(option, "--terminal") != 0) {
            std::fprintf(stderr, "durnak: unknown argument '%s'\n%s", option, USAGE_LINE);
            return 2;
        }
        terminal_only = true;
    }

    // The build says where the installed data directory is from the executable's own directory.
    data_dir_use(data_dir_find(data_dir_candidates(data_dir_of_executable(), DURNAK_INSTALL_DATA_RELATIVE)));

    // The one place where the back end is chosen.
    bool in_terminal = isatty(0) && isatty(1);
    if (terminal_only) {
        if (!in_terminal) {
            std::fprintf(stderr, "durnak: --terminal needs a terminal for its input and output\n");
            return 1;
        }
        hw_select(&TERMINAL_BACKEND);
    } else {
        hw_select(&ALLEGRO_BACKEND);
        // Without a graphics display the game can still be played where both ends are a terminal.
        if (in_terminal) hw_set_fallback(&TERMINAL_BACKEND);
    }
    return std_output_status("durnak", game_main());
}
