// The browser page's entry point: the game on the web back end, its data files from the page's own
// folder, its saves kept by the page (src/app/web_slots.cpp), each game recorded (src/app/web_recording.cpp);
// the page shows how it ended, and the player's past games (src/app/web_past_games.cpp).
#include <cstdio>
#include <emscripten/emscripten.h>
#include <string>
#include <vector>

#include "app/web_past_games.h"
#include "app/web_recording.h"
#include "app/web_slots.h"
#include "game/main.h"
#include "game/player_panel_words.h"
#include "game/summary.h"
#include "io/io.h"
#include "platform/backend_web.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/hw.h"
#include "platform/key_bindings.h"
#include "platform/narration.h"
#include "platform/recording.h"
#include "platform/std_output.h"

extern "C" void web_game_over(int status);

// How many of the last messages the end panel shows.
enum { WEB_SUMMARY_MESSAGES = 12 };

// Where the page's build embeds FONT.PCX and GRAPHICS.BIN (web/page.cmake).
static const char WEB_DATA_DIR[] = "/data";

// The game has begun: the more time it was given holds for the whole of it, as its end summary says.
static bool web_game_begun = false;

// Called by the page's settings (web/settings.js) with the text of the player's bindings, in keys.conf's
// form: they apply from the next key on, in place of those before (a recording watched takes its own keys).
// Returns the faulty lines, "line N: why" each on a line of its own ("" when there are none).
extern "C" EMSCRIPTEN_KEEPALIVE const char *web_keys_set(const char *text) {
    static std::string said;
    std::vector<std::string> faults;
    KeyBindings bindings = key_bindings_parse(text, &faults);
    key_bindings_use(bindings);
    said.clear();
    for (const std::string &why : faults)
        said += why + "\n";
    return said.c_str();
}

// Called by the page's settings before the game begins: how much longer the timed questions wait (2, 3
// or 5 times, 0 untimed, 1 as the game has them). Returns 0, changing nothing, for any other factor or
// once the game has begun.
extern "C" EMSCRIPTEN_KEEPALIVE int web_more_time_set(int factor) {
    if (web_game_begun || !(factor == 0 || factor == 1 || factor == 2 || factor == 3 || factor == 5))
        return 0;
    io_set_answer_time(factor);
    return 1;
}

// The page's end panel shows what the program printed: the end of the game told first, then the
// farewell lines. Its saves stay in the page, so no slot file is named.
static void web_print_summary(const GameRecord *record) {
    SummaryNotes notes;
    notes.replayed = replay_active();
    if (!notes.replayed && !recording_stopped_reason().empty())
        notes.recording = "This game's recording stopped early: " + recording_stopped_reason() + ".";
    if (!notes.replayed) notes.more_time = summary_more_time(io_answer_time());
    for (const std::string &line : summary_facts(record, ending_now(), notes))
        std::printf("%s\n", line.c_str());
    std::vector<std::string> messages = summary_last_messages(WEB_SUMMARY_MESSAGES);
    if (!messages.empty()) std::printf("\nThe last messages:\n");
    for (const std::string &text : messages)
        std::printf("  %s\n", text.c_str());
    std::printf("\n");
}

// The page's arguments: ?seed=N, or a recording to watch (web/recordings.js).
int main(int argc, char **argv) {
    data_dir_use(WEB_DATA_DIR);
    // Replayed before the live game's own recording, slots and state exist, as durnak does.
    web_past_games_tell();
    web_slots_attach();
    web_game_begun = true;
    if (!web_recording_begin(argc, argv)) {
        web_game_over(EXIT_STATUS_REFUSED);
        return EXIT_STATUS_REFUSED;
    }
    narration_use_fields(PLAYER_PANEL_FIELDS, PLAYER_PANEL_FIELD_COUNT);
    hw_select(&WEB_BACKEND);
    game_prepare();
    io_init();
    const GameRecord *record = game_play();
    io_term();
    web_print_summary(record);
    game_farewell();
    int status = std_output_status("durnak", 0);
    web_slots_detach();
    web_game_over(status);
    return status;
}
