// The message log: the texts of the message rows in the order they were shown, the newest kept.
#include "game/message_log.h"

#include <deque>

#include "io/io.h"

static const char MODULE_NAME[] = "player";

static std::deque<std::string> log_texts;

void message_log_add(const std::string &text) {
    size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos) return;
    log_texts.push_back(text.substr(0, end + 1));
    if (log_texts.size() > MESSAGE_LOG_KEPT) log_texts.pop_front();
}

int message_log_count() {
    return static_cast<int>(log_texts.size());
}

const std::string &message_log_at(int index) {
    IO_CHECK(index >= 0 && index < message_log_count(), MODULE_NAME);
    return log_texts[static_cast<size_t>(index)];
}

void message_log_clear() {
    log_texts.clear();
}
