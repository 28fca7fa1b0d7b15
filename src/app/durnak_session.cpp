// durnak's games, each told at its end by a summary drawn over its last picture, and played again on Y.
#include "app/durnak_session.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/durnak_recording.h"
#include "app/game_recording.h"
#include "game/ending.h"
#include "game/main.h"
#include "game/slot_file.h"
#include "game/summary.h"
#include "io/io.h"
#include "io/io_overlay.h"
#include "platform/hw.h"
#include "platform/recording.h"

namespace {

std::string current_dir() {
    char *here = getcwd(nullptr, 0);
    std::string dir = here ? here : ".";
    std::free(here);
    return dir;
}

// The summary over the game's last picture; true when the player asks for another game.
bool summary_asks_again(const GameRecord *record, bool replayed) {
    SummaryNotes notes;
    notes.replayed = replayed;
    notes.slot_dir = current_dir();
    if (!replayed) notes.recording = durnak_recording_note();
    // A replay cannot know whether its game had more time: its recording does not say.
    if (!replayed) notes.more_time = summary_more_time(io_answer_time());
    IoOverlayPage page;
    summary_page(summary_facts(record, ending_now(), notes), &page);
    io_overlay_page_show(&page);
    int key = io_overlay_page_key("YyNn\x1b");
    io_overlay_page_gone();
    return key == 'Y' || key == 'y';
}

} // namespace

int durnak_session(const DurnakSession &session) {
    game_prepare();
    io_init();
    bool replayed = session.replay;
    for (;;) {
        const GameRecord *record = game_play();
        // The recording has its end line: the summary's keys come from the keyboard itself and are not
        // recorded, a replay's as well. Its file is closed here: the next game records into one of its own.
        game_recording_end();
        hw_relayer();
        if (!summary_asks_again(record, replayed)) break;
        if (replayed) slot_file_set_ops(&SLOT_FILE_REAL);
        replayed = false;
        io_reset_grids();
        durnak_record_game(session.seed_given, session.seed);
        hw_relayer();
    }
    io_term();
    game_farewell();
    // Written out by the program's main, which reports a failure to write it.
    return 0;
}
