// The game's entry point: reads the options, finds the data files, chooses the window back end with the
// terminal to fall back on (or the terminal alone), and runs the game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "game/help.h"
#include "game/main.h"
#include "game/slot_list.h"
#include "io/io_alleg.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#include "platform/io_term.h"
#include "platform/std_output.h"

static const char USAGE_LINE[] = "Usage: durnak [--terminal | --slots | --help | --version]\n";

static void print_help() {
    std::fputs(USAGE_LINE, stdout);
    std::fputs("Plays The Durnak, a fantasy adventure, in a window, or in the terminal where no\n"
               "graphics display can be opened.\n"
               "\n"
               "  --terminal  play in the terminal even where a display could be opened\n"
               "  --slots     list the save slots of the current directory and exit\n"
               "  -h, --help  show this help and exit\n"
               "  --version   show the version and exit\n"
               "\n"
               "Keys (F1 in the game shows them too):\n",
               stdout);
    std::fputs(help_keys_text().c_str(), stdout);
    std::fputs("\n"
               "FONT.PCX and GRAPHICS.BIN are read from the current directory, else from the\n"
               "installed data directory; the save slots DURNAK0.DAT to DURNAK9.DAT are kept in\n"
               "the current directory. See durnak(6).\n",
               stdout);
}

// The slots as the help shows them at the load question, each read as a load reads it.
static void print_slots() {
    // With a null buffer the C library allocates the path itself, hence the free below. On failure
    // the result is null: the heading then shows "." and freeing null does nothing.
    char *here = getcwd(nullptr, 0);
    std::printf("The save slots in %s:\n", here ? here : ".");
    std::free(here);
    for (int slot = 0; slot < SLOT_COUNT; slot++) {
        std::string first, second;
        slot_list_lines(slot, &first, &second);
        std::printf("%s\n", first.c_str());
        // The second line is optional, and printing it when empty would leave a gap in the list.
        if (!second.empty()) std::printf("%s\n", second.c_str());
    }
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
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            print_help();
            return std_output_status("durnak", 0);
        }
        if (std::strcmp(option, "--slots") == 0) {
            print_slots();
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
