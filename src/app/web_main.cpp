// The browser page's entry point: the game on the web back end, its data files from the page's own
// folder, its saves kept by the page (src/app/web_slots.cpp), each game recorded (src/app/web_recording.cpp);
// the page shows how it ended.
#include <cstdio>
#include <string>
#include <vector>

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
#include "platform/narration.h"
#include "platform/recording.h"
#include "platform/std_output.h"

extern "C" void web_game_over(int status);

// How many of the last messages the end panel shows.
enum { WEB_SUMMARY_MESSAGES = 12 };

// Where the page's build embeds FONT.PCX and GRAPHICS.BIN (web/page.cmake).
static const char WEB_DATA_DIR[] = "/data";

// The page's end panel shows what the program printed: the end of the game told first, then the
// farewell lines. Its saves stay in the page, so no slot file is named.
static void web_print_summary(const GameRecord *record) {
    SummaryNotes notes;
    notes.replayed = replay_active();
    if (!notes.replayed && !recording_stopped_reason().empty())
        notes.recording = "This game's recording stopped early: " + recording_stopped_reason() + ".";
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
    web_slots_attach();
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
