// The message log: every text the game has shown on its message rows this game, each time it was shown,
// kept outside the record for the message log's pages (F2) and the end of the game's summary.
#pragma once

#include <string>

// The newest texts kept; older ones are let go, so that a game of any length takes bounded memory.
enum { MESSAGE_LOG_KEPT = 1000 };

// Notes a text as it is shown; trailing blanks are dropped and a text left empty is not noted.
void message_log_add(const std::string &text);
int message_log_count();
// Text `index` of those kept, 0 the oldest.
const std::string &message_log_at(int index);
// A new game starts with an empty log.
void message_log_clear();
