// The game's entry point: reads the options, finds the data files, chooses the window back ends with the
// terminal to fall back on (or the terminal alone), records the game or replays a recording, and runs it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/durnak_recording.h"
#include "app/durnak_session.h"
#include "app/options.h"
#include "game/help.h"
#include "game/main.h"
#include "game/past_games.h"
#include "game/player_panel_words.h"
#include "game/slot_list.h"
#include "io/io.h"
#include "io/io_alleg.h"
#include "platform/backend_lines.h"
#include "platform/backend_term.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/hw.h"
#include "platform/key_bindings.h"
#include "platform/narration.h"
#include "platform/palette.h"
#include "platform/recording_store.h"
#include "platform/shown_text.h"
#include "platform/std_output.h"
#include "platform/view_config.h"
#if DURNAK_SDL
#include "platform/backend_sdl.h"
#endif

static void print_help() {
    std::fputs(options_usage(OPTIONS_DURNAK).c_str(), stdout);
    std::fputs("Plays The Durnak, a fantasy adventure, in a window, or in the terminal where no\n"
               "graphics display can be opened.\n"
               "\n",
               stdout);
    std::fputs(options_help(OPTIONS_DURNAK).c_str(), stdout);
    std::fputs("\n"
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

// The slots as the help shows them at the load question, each read as a load reads it; a name's bytes
// that are not printable are shown as the page shows them, so that none reaches the terminal.
static void print_slots() {
    char *here = getcwd(nullptr, 0);
    std::printf("The save slots in %s:\n", here ? here : ".");
    std::free(here);
    // Spaced as the help spaces them, a blank line between two slots.
    for (int slot = 0; slot < SLOT_COUNT; slot++) {
        if (slot > 0) std::printf("\n");
        for (const std::string &line : slot_list_lines(slot))
            std::printf("%s\n", shown_printable(line).c_str());
    }
}

// The recorded games, each replayed here to learn how it went.
static void print_games() {
    std::string dir = recording_store_dir();
    std::vector<std::string> lines = past_games_lines(past_games_read(dir));
    if (lines.empty()) {
        std::printf("No game has been recorded yet in %s.\n", dir.c_str());
        return;
    }
    std::printf("The games recorded in %s, newest first:\n", dir.c_str());
    for (const std::string &line : lines)
        std::printf("%s\n", shown_printable(line).c_str());
}

[[noreturn]] static void usage_error(const std::string &why) {
    std::fprintf(stderr, "durnak: %s\n%s", why.c_str(), options_usage(OPTIONS_DURNAK).c_str());
    std::exit(EXIT_STATUS_REFUSED);
}

// The command line as the table reads it, refused with the usage on the first fault.
static void read_options(int argc, char **argv, OptionsParsed *parsed) {
    OptionsVerdict verdict = options_parse(OPTIONS_DURNAK, argc, argv, parsed);
    std::string argument = verdict.argument ? verdict.argument : "";
    switch (verdict.fault) {
    case OPTIONS_FINE: return;
    case OPTIONS_UNKNOWN: usage_error("unknown argument '" + argument + "'");
    case OPTIONS_NOT_ALONE: usage_error("too many arguments");
    case OPTIONS_MISSING_VALUE: usage_error("missing value for " + argument);
    case OPTIONS_REFUSED_VALUE: usage_error(argument + verdict.row->refusal);
    }
}

// The palette, the more time and the keys: kept in the settings, and for this game on the command line.
// A replay (a recording watched, the past games read for the list) takes the keys and time-outs it
// recorded whatever they are; the live games played after it on Y have them.
static void use_settings(const OptionsParsed &options) {
    ViewSettings settings;
    view_config_read(&settings);
    Palette palette = settings.has_palette ? settings.palette : PALETTE_DEFAULT;
    if (options.of[OPTION_PALETTE].given && !palette_by_name(options.of[OPTION_PALETTE].value, &palette))
        usage_error("--palette takes " + palette_names());
    palette_choose(palette);
    int more_time = settings.has_more_time ? settings.more_time : 1;
    if (options.of[OPTION_MORE_TIME].given &&
        !view_config_more_time(options.of[OPTION_MORE_TIME].value, &more_time))
        usage_error("--more-time takes 2, 3, 5 or untimed");
    io_set_answer_time(more_time);
    key_bindings_use_file();
}

int main(int argc, char **argv) {
    std_output_reserve();
    OptionsParsed options;
    read_options(argc, argv, &options);
    if (options.of[OPTION_HELP].given) {
        print_help();
        return std_output_status("durnak", 0);
    }
    if (options.of[OPTION_SLOTS].given) {
        print_slots();
        return std_output_status("durnak", 0);
    }
    if (options.of[OPTION_VERSION].given) {
        std::printf("%s\n", GAME_VERSION_LINE);
        return std_output_status("durnak", 0);
    }
    bool terminal_only = options.of[OPTION_TERMINAL].given, allegro_window = options.of[OPTION_ALLEGRO].given;
    bool screen_reader = options.of[OPTION_SCREEN_READER].given;
    bool seed_given = options.of[OPTION_SEED].given;
    uint32_t seed = options.of[OPTION_SEED].number;
    const char *replay_path = options.of[OPTION_REPLAY].value;
    bool list_games = options.of[OPTION_GAMES].given;
    if (replay_path && seed_given) usage_error("a replay takes its seed clock from the recording");
    if (terminal_only + allegro_window + screen_reader > 1)
        usage_error("--terminal, --allegro and --screen-reader ask for different screens");
    use_settings(options);

    // The build says where the installed data directory is from the executable's own directory.
    data_dir_use(data_dir_find(data_dir_candidates(data_dir_of_executable(), DURNAK_INSTALL_DATA_RELATIVE)));
    if (list_games) {
        print_games();
        return std_output_status("durnak", 0);
    }

    // The one place where the back end is chosen.
    bool in_terminal = isatty(0) && isatty(1);
    if (terminal_only && !in_terminal) {
        std::fprintf(stderr, "durnak: --terminal needs a terminal for its input and output\n");
        return 1;
    }
    // The past games for the title's help, replayed before the live game's own state exists.
    std::string recordings = recording_store_dir();
    if (!recordings.empty()) help_set_past_games(past_games_narrow_lines(past_games_read(recordings)));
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
    DurnakSession session;
    session.seed_given = seed_given;
    session.seed = seed;
    session.replay = replay_path != nullptr;
    return std_output_status("durnak", durnak_session(session));
}
