// The browser page's entry point: the game on the web back end with the page's slots; the page shows
// how it ended.
#include "game/main.h"
#include "platform/hw.h"
#include "platform/io_web.h"
#include "web_slots.h"

extern "C" void web_game_over(int status);

int main() {
    hw_select(&WEB_BACKEND);
    web_slots_attach();
    int status = game_main();
    web_slots_detach();
    web_game_over(status);
    return status;
}
