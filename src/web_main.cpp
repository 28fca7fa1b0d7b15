// The browser page's entry point: the game on the web back end; the page shows how it ended.
#include "game/main.h"
#include "platform/hw.h"
#include "platform/io_web.h"
#include "platform/std_output.h"

extern "C" void web_game_over(int status);

int main() {
    hw_select(&WEB_BACKEND);
    int status = std_output_status("durnak", game_main());
    web_game_over(status);
    return status;
}
