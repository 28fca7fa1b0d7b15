// The browser page's entry point: the game on the web back end, its data files from the page's own
// folder, its saves kept by the page (src/app/web_slots.cpp), each game recorded (src/app/web_recording.cpp);
// the page shows how it ended.
#include "app/web_recording.h"
#include "app/web_slots.h"
#include "game/main.h"
#include "game/player_panel_words.h"
#include "platform/backend_web.h"
#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/hw.h"
#include "platform/narration.h"
#include "platform/std_output.h"

extern "C" void web_game_over(int status);

// Where the page's build embeds FONT.PCX and GRAPHICS.BIN (web/page.cmake).
static const char WEB_DATA_DIR[] = "/data";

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
    int status = std_output_status("durnak", game_main());
    web_slots_detach();
    web_game_over(status);
    return status;
}
