// The game's entry point: reads the options, finds the data files, chooses the window back ends with the
// terminal to fall back on (or the terminal alone), records the game or replays a recording, and runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/durnak_recording.h"
#include "game/help.h"
#include "game/main.h"
#include "game/player_panel_words.h"
#include "game/slot_list.h"
#include "io/io_alleg.h"
#include "platform/backend_lines.h"
#include "platform/backend_term.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#include "platform/narration.h"
#include "platform/number_arg.h"
#include "platform/std_output.h"
#if DURNAK_SDL
#include "platform/backend_sdl.h"
#endif

static const char USAGE_LINE[] = "Usage: durnak [--terminal | --slots | --help | --version]\n"
                                 "       durnak [--terminal | --allegro | --screen-reader]\n"
                                 "              [--seed N | --replay FILE]\n";

static void print_help() {
    std::fputs(USAGE_LINE, stdout);
    std::fputs("Plays The Durnak, a fantasy adventure, in a window, or in the terminal where no\n"
               "graphics display can be opened.\n"
               "\n"
               "  --terminal     play (or watch a recording) in the terminal even where a\n"
               "                 display could be opened\n"
               "  --allegro      play (or watch) in the Allegro window rather than the SDL2 one\n"
               "  --screen-reader\n"
               "                 play in the terminal in plain lines, for a screen reader or a\n"
               "                 braille display: each text once as it appears, the status\n"
               "                 when it changes, the keys at each wait; no map, no colours\n"
               "  --seed N       the clock that makes new worlds gives N, N + 1, ...: the same N\n"
               "                 and keys give the same game anywhere (N: 0 to 4294967295)\n"
               "  --replay FILE  watch a recorded game at its pace, nothing saved or recorded:\n"
               "                 SPACE pauses, + and - make it faster and slower, ENTER goes to\n"
               "                 the end at once, ESC or Q stops\n"
               "  --slots        list the save slots of the current directory and exit\n"
               "  -h, --help     show this help and exit\n"
               "  --version      show the version and exit\n"
               "\n"
               "Every game is recorded, named by its date, time and character, in\n"
               "$XDG_STATE_HOME/durnak/recordings (~/.local/state/durnak/recordings when\n"
               "XDG_STATE_HOME is not set); the newest 50 are kept.\n"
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
    char *here = getcwd(nullptr, 0);
    std::printf("The save slots in %s:\n", here ? here : ".");
    std::free(here);
    for (int slot = 0; slot < SLOT_COUNT; slot++) {
        std::string first, second;
        slot_list_lines(slot, &first, &second);
        std::printf("%s\n", first.c_str());
        if (!second.empty()) std::printf("%s\n", second.c_str());
    }
}

[[noreturn]] static void usage_error(const std::string &why) {
    std::fprintf(stderr, "durnak: %s\n%s", why.c_str(), USAGE_LINE);
    std::exit(2);
}

int main(int argc, char **argv) {
    std_output_reserve();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_help();
        return std_output_status("durnak", 0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--slots") == 0) {
        print_slots();
        return std_output_status("durnak", 0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", GAME_VERSION_LINE);
        return std_output_status("durnak", 0);
    }
    bool terminal_only = false, allegro_window = false, screen_reader = false, seed_given = false;
    uint32_t seed = 0;
    const char *replay_path = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        bool takes_value = option == "--seed" || option == "--replay";
        if (takes_value && i + 1 >= argc) usage_error("missing value for " + option);
        if (option == "--terminal") {
            terminal_only = true;
        } else if (option == "--screen-reader") {
            screen_reader = true;
        } else if (option == "--allegro") {
            allegro_window = true;
        } else if (option == "--seed") {
            if (seed_given || !number_arg_u32(argv[++i], &seed))
                usage_error("--seed takes one number, 0 to 4294967295");
            seed_given = true;
        } else if (option == "--replay") {
            if (replay_path) usage_error("--replay takes one recording");
            replay_path = argv[++i];
        } else if (option == "--help" || option == "-h" || option == "--slots" || option == "--version") {
            usage_error("too many arguments"); // each of these stands alone
        } else {
            usage_error("unknown argument '" + option + "'");
        }
    }
    if (replay_path && seed_given) usage_error("a replay takes its seed clock from the recording");
    if (terminal_only + allegro_window + screen_reader > 1)
        usage_error("--terminal, --allegro and --screen-reader ask for different screens");

    // The build says where the installed data directory is from the executable's own directory.
    data_dir_use(data_dir_find(data_dir_candidates(data_dir_of_executable(), DURNAK_INSTALL_DATA_RELATIVE)));

    // The one place where the back end is chosen.
    bool in_terminal = isatty(0) && isatty(1);
    if (terminal_only && !in_terminal) {
        std::fprintf(stderr, "durnak: --terminal needs a terminal for its input and output\n");
        return 1;
    }
    if (replay_path)
        durnak_watch_recording(replay_path);
    else
        durnak_record_game(seed_given, seed);
    if (screen_reader) {
        // Lines that any terminal shows, over a pipe too: no terminal is needed for them.
        narration_use_fields(PLAYER_PANEL_FIELDS, PLAYER_PANEL_FIELD_COUNT);
        hw_select(&LINES_BACKEND);
    } else if (terminal_only) {
        hw_select(&TERMINAL_BACKEND);
    } else {
        // The SDL2 window where it can open, then the Allegro one; without a graphics display the game
        // can still be played where both ends are a terminal.
#if DURNAK_SDL
        if (allegro_window) {
            hw_select(&ALLEGRO_BACKEND);
        } else {
            hw_select(&SDL_BACKEND);
            hw_add_fallback(&ALLEGRO_BACKEND);
        }
#else
        hw_select(&ALLEGRO_BACKEND);
#endif
        if (in_terminal) hw_add_fallback(&TERMINAL_BACKEND);
    }
    return std_output_status("durnak", game_main());
}
