// The message log's pages: the texts of game/message_log.h, as many a page as the rows hold, counted back
// from the newest.
#include "game/log_pages.h"

#include <vector>

#include "game/message_log.h"
#include "game/overlay_text.h"

int log_page(int /*topic*/, int page, IoOverlayPage *out) {
    int count = message_log_count();
    int pages = count == 0 ? 1 : (count + OVERLAY_ROWS - 1) / OVERLAY_ROWS;
    page %= pages;
    std::vector<std::string> rows;
    if (count == 0) rows.push_back("Nothing has been said yet.");
    // The last page holds what is left of the oldest texts, from the top.
    int last = count - page * OVERLAY_ROWS;
    int first = last - OVERLAY_ROWS < 0 ? 0 : last - OVERLAY_ROWS;
    for (int index = first; index < last; index++)
        rows.push_back(message_log_at(index));
    overlay_text_page(out, "The message log", rows, "F2", "older", page, pages);
    return pages;
}
