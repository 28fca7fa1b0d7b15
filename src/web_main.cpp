// The browser page's entry point: the game on the web back end, its data files from the page's own
// folder and its saves kept by the page; the page shows how it ended.
#include "game/main.h"
#include "game/slot_file.h"
#include "platform/data_dir.h"
#include "platform/hw.h"
#include "platform/io_web.h"
#include "platform/std_output.h"

extern "C" {
// Suspends the game until the slot file at path is kept in the browser's storage; 0 when it is.
int web_keep_slot(const char *path);
void web_game_over(int status);
}

// Where the page's build embeds FONT.PCX and GRAPHICS.BIN (web/page.cmake).
static const char WEB_DATA_DIR[] = "/data";

// A save ends by renaming its finished copy over the slot; that slot is then kept by the page, and a
// save that cannot be kept fails like any other, with the game's own message.
static int web_rename_and_keep(const char *from, const char *to) {
    if (SLOT_FILE_REAL.rename(from, to) != 0) return -1;
    return web_keep_slot(to) == 0 ? 0 : -1;
}

int main() {
    data_dir_use(WEB_DATA_DIR);
    SlotFileOps web_slot_ops = SLOT_FILE_REAL;
    web_slot_ops.rename = web_rename_and_keep;
    slot_file_set_ops(&web_slot_ops);
    hw_select(&WEB_BACKEND);
    int status = std_output_status("durnak", game_main());
    slot_file_set_ops(nullptr);
    web_game_over(status);
    return status;
}
