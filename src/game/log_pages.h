// The message log's pages (F2): the texts the game has shown, newest last, a page of older ones at each
// further press.
#pragma once

#include "io/io_overlay.h"

// An IoOverlaySource: page 0 holds the newest texts the screen has room for, page 1 those before them,
// and so on; returns how many pages there are. The topic is not used.
int log_page(int topic, int page, IoOverlayPage *out);
