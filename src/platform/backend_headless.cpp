// Headless back end: keys from a script, a virtual clock, the picture drawn only when asked for.
#include "platform/backend_headless.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/data_dir.h"
#include "platform/exit_status.h"
#include "platform/hw.h"
#include "platform/pixels.h"
#include "platform/shown_text.h"

namespace {

// A token in one byte: a key of 1-126 as itself, a cursor key or F1-F3 as 128 + its code above 255, and the
// two tokens that are no key in bytes of their own; a script of a million turns then takes a megabyte.
enum : uint8_t { TOKEN_EXT = 1, TOKEN_TIMEOUT = 2, TOKEN_CURSOR = 128 };

std::vector<uint8_t> script;
size_t next_token = 0;
bool token_ready = false;
uint32_t ms_clock = 0;
uint32_t seed_clock_next = 1;
bool draw_pixels = false;
void (*script_end_handler)() = nullptr;
HeadlessTokenSource token_source = nullptr;

char message_row[SCREEN_COLS];
// A changed row is a text to log once the game has waited on it: once the clock has been read since
// (the reading moves it on; a wait long enough to bring it round to the same value again is far beyond
// any delay of the game) or at the next poll.
bool message_row_changed = false;
uint32_t ms_clock_at_change = 0;
// A text of the message line as it is logged: its length and its bytes in place, blanks after them, so
// that logging a text allocates nothing (a fight shows about a dozen a turn).
struct MessageText {
    uint64_t words[SCREEN_COLS / 8] = {};
    size_t length = 0;
    bool operator==(const MessageText &other) const {
        return length == other.length && std::memcmp(words, other.words, sizeof words) == 0;
    }
    std::string text() const { return std::string(reinterpret_cast<const char *>(words), length); }
};
static_assert(SCREEN_COLS % 8 == 0, "the message line is whole words");
struct MessageTextHash {
    size_t operator()(const MessageText &key) const {
        uint64_t hash = key.length;
        for (uint64_t word : key.words)
            hash = (hash ^ word) * 0x100000001b3u;
        return static_cast<size_t>(hash ^ hash >> 29);
    }
};
// The message line's texts: in order only up to a bound (tests ask that of short games), made strings
// when asked for, and each distinct text with the number of times it stood there, so that a long run
// keeps little.
enum { MESSAGE_LOG_LIMIT = 4096 };
std::vector<MessageText> message_log;
std::vector<std::string> messages; // the first of message_log, as strings
std::unordered_map<MessageText, int, MessageTextHash> message_counts;

enum { TIMEOUT_JUMP_MS = 10000 };

// The message row's text as logged: up to its last character that is not a blank.
MessageText message_text() {
    MessageText key;
    std::memcpy(key.words, message_row, sizeof message_row);
    size_t words = SCREEN_COLS / 8;
    uint64_t blanks = 0x2020202020202020u;
    while (words > 0 && key.words[words - 1] == blanks)
        words--;
    size_t length = words * 8;
    while (length > 0 && message_row[length - 1] == ' ')
        length--;
    // Blanks after the text are zeros in the key, so that the key's bytes are the text's alone.
    std::memset(reinterpret_cast<char *>(key.words) + length, 0, sizeof key.words - length);
    key.length = length;
    return key;
}

void headless_log_message() {
    message_row_changed = false;
    MessageText key = message_text();
    if (key.length == 0) return;
    if (message_log.size() < MESSAGE_LOG_LIMIT) message_log.push_back(key);
    message_counts[key]++;
}

// The clock is read by the hundred in a message's delay, so a reading does not look at the row: the
// row is looked at when it is drawn, at every poll, and when the log is asked for.
void headless_note_message_waited_on() {
    if (message_row_changed && ms_clock != ms_clock_at_change) headless_log_message();
}

void headless_note_message() {
    if (message_row_changed) headless_log_message();
}

[[noreturn]] void headless_script_ended() {
    if (script_end_handler) script_end_handler();
    std::fprintf(stderr, "script ended\n");
    std::exit(EXIT_STATUS_INPUT_ENDED);
}

bool headless_init(bool) {
    data_dir_load_files();
    headless_note_message_waited_on();
    std::memset(message_row, ' ', sizeof message_row);
    message_row_changed = false;
    return true;
}

void headless_term() {}

bool parse_token(const std::string &word, uint8_t *token);

void headless_take_from_source() {
    if (!token_source) return;
    const char *text = token_source();
    if (!text) return;
    uint8_t token = 0;
    if (!parse_token(text, &token)) {
        std::fprintf(stderr, "headless: the token source gave a bad token %s\n",
                     shown_quoted(text, 40).c_str());
        std::abort();
    }
    script.push_back(token);
}

int headless_poll_key() {
    headless_note_message();
    if (!token_ready) {
        token_ready = true;
        return 0;
    }
    token_ready = false;
    if (next_token >= script.size()) headless_take_from_source();
    if (next_token >= script.size()) headless_script_ended();
    uint8_t token = script[next_token++];
    if (token == TOKEN_EXT) return 0;
    if (token == TOKEN_TIMEOUT) {
        ms_clock += TIMEOUT_JUMP_MS;
        return 0;
    }
    if (token >= TOKEN_CURSOR) return 256 + (token - TOKEN_CURSOR);
    return std::toupper(token);
}

int32_t headless_clock() {
    uint32_t now = ms_clock;
    ms_clock += 10;
    return static_cast<int32_t>(now);
}

// The message row's text from x on, as count glyphs show it.
void headless_show_message(int x, int count, const uint8_t *glyphs) {
    headless_note_message_waited_on();
    // One comparison a glyph (those below the first text glyph wrap round above the last), so that the
    // compiler takes many glyphs at once.
    char text[SCREEN_COLS];
    for (int i = 0; i < count; i++)
        text[i] = static_cast<uint8_t>(glyphs[i] - GLYPH_TEXT_FIRST) <= GLYPH_TEXT_LAST - GLYPH_TEXT_FIRST
                      ? static_cast<char>(glyphs[i])
                      : ' ';
    if (std::memcmp(message_row + x, text, static_cast<size_t>(count)) == 0) return;
    std::memcpy(message_row + x, text, static_cast<size_t>(count));
    if (!message_row_changed) ms_clock_at_change = ms_clock;
    message_row_changed = true;
}

// Whether an overlay (the help, the log, the look) stands over the picture: its lines are not the game's
// messages.
bool overlay_standing = false;

void headless_overlay_shown(int overlay) {
    overlay_standing = overlay >= 0;
}

void headless_draw_cell(int x, int y, int colour, int glyph) {
    if (y == SCREEN_MESSAGE_ROW && !overlay_standing) {
        uint8_t byte = static_cast<uint8_t>(glyph);
        headless_show_message(x, 1, &byte);
    }
    if (draw_pixels) pixels_draw_cell(x, y, colour, glyph);
}

void headless_draw_row(int x, int y, int count, const uint8_t *colours, const uint8_t *glyphs) {
    if (y == SCREEN_MESSAGE_ROW && !overlay_standing) headless_show_message(x, count, glyphs);
    if (draw_pixels) pixels_draw_row(x, y, count, colours, glyphs);
}

uint32_t headless_seed_clock() {
    return seed_clock_next++;
}

bool parse_token(const std::string &word, uint8_t *token) {
    static const struct {
        const char *name;
        uint8_t token;
    } named[] = {{"SPACE", 32},
                 {"ENTER", HW_KEY_ENTER},
                 {"BACKSPACE", HW_KEY_BACKSPACE},
                 {"ESC", HW_KEY_ESCAPE},
                 {"HASH", 35},
                 {"UP", TOKEN_CURSOR + (HW_KEY_UP - 256)},
                 {"DOWN", TOKEN_CURSOR + (HW_KEY_DOWN - 256)},
                 {"LEFT", TOKEN_CURSOR + (HW_KEY_LEFT - 256)},
                 {"RIGHT", TOKEN_CURSOR + (HW_KEY_RIGHT - 256)},
                 {"HOME", TOKEN_CURSOR + (HW_KEY_HOME - 256)},
                 {"END", TOKEN_CURSOR + (HW_KEY_END - 256)},
                 {"PGUP", TOKEN_CURSOR + (HW_KEY_PGUP - 256)},
                 {"PGDN", TOKEN_CURSOR + (HW_KEY_PGDN - 256)},
                 {"F1", TOKEN_CURSOR + (HW_KEY_F1 - 256)},
                 {"F2", TOKEN_CURSOR + (HW_KEY_F2 - 256)},
                 {"F3", TOKEN_CURSOR + (HW_KEY_F3 - 256)},
                 {"EXT", TOKEN_EXT},
                 {"TIMEOUT", TOKEN_TIMEOUT}};
    if (word.size() == 1) {
        unsigned char c = static_cast<unsigned char>(word[0]);
        if (c < 33 || c > 126 || c == '#') return false;
        *token = c;
        return true;
    }
    for (const auto &entry : named)
        if (word == entry.name) {
            *token = entry.token;
            return true;
        }
    return false;
}

// A bad token is quoted by its first 40 bytes; a longer one is said with its length.
const size_t BAD_TOKEN_SHOWN = 40;

std::string shown_length(const std::string &word) {
    return word.size() > BAD_TOKEN_SHOWN ? " (" + std::to_string(word.size()) + " bytes)" : "";
}

} // namespace

const HwBackend HEADLESS_BACKEND = {
    headless_init,
    headless_term,
    headless_poll_key,
    headless_clock,
    headless_draw_cell,
    hw_report_and_exit,
    headless_seed_clock,
    nullptr,
    headless_draw_row,
    nullptr,
    headless_overlay_shown,
    // The runner stands for the window: its help lists what the SDL2 window offers.
    HW_FEATURES_SDL,
    nullptr,
};

size_t headless_script_scan(HeadlessScriptScan *scan, const char *piece, size_t size, bool *stopped) {
    *stopped = false;
    for (size_t i = 0; i < size; i++) {
        unsigned char byte = static_cast<unsigned char>(piece[i]);
        if (scan->in_comment) {
            scan->in_comment = byte != '\n';
        } else if (byte == '#') {
            scan->in_comment = true;
        } else if (!std::isspace(byte) && (byte < 33 || byte > 126)) {
            // Every token is made of printable characters.
            *stopped = true;
            return i + 1;
        }
    }
    return size;
}

bool headless_load_script(const std::string &text, std::string *error) {
    std::vector<uint8_t> tokens;
    int line = 1;
    long position = 0;
    const char *p = text.data(), *end = text.data() + text.size();
    auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (p < end) {
        if (*p == '\n') line++;
        if (is_space(*p)) {
            p++;
            continue;
        }
        if (*p == '#') {
            while (p < end && *p != '\n')
                p++;
            continue;
        }
        const char *start = p;
        while (p < end && !is_space(*p) && *p != '#')
            p++;
        std::string word(start, p);
        position++;
        uint8_t token = 0;
        if (!parse_token(word, &token)) {
            if (error)
                *error = "bad token " + shown_quoted(word, BAD_TOKEN_SHOWN) + shown_length(word) +
                         " at position " + std::to_string(position) + " (line " + std::to_string(line) + ")";
            return false;
        }
        tokens.push_back(token);
    }
    tokens.shrink_to_fit();
    script = std::move(tokens);
    next_token = 0;
    token_ready = false;
    headless_note_message_waited_on();
    message_log.clear();
    messages.clear();
    message_counts.clear();
    return true;
}

void headless_reset_clocks(uint32_t seed_clock_start) {
    headless_note_message_waited_on();
    ms_clock = 0;
    ms_clock_at_change = ms_clock;
    seed_clock_next = seed_clock_start;
}

uint32_t headless_ms_now() {
    return ms_clock;
}

void headless_set_ms_clock(uint32_t ms) {
    headless_note_message_waited_on();
    ms_clock = ms;
    ms_clock_at_change = ms_clock;
}

void headless_on_script_end(void (*handler)()) {
    script_end_handler = handler;
}

void headless_set_token_source(HeadlessTokenSource source) {
    token_source = source;
}

void headless_set_pixels(bool on) {
    // A picture not drawn so far has to be drawn whole from now on.
    if (on && !draw_pixels) hw_picture_lost();
    draw_pixels = on;
}

const std::vector<std::string> &headless_messages() {
    headless_note_message_waited_on();
    for (size_t i = messages.size(); i < message_log.size(); i++)
        messages.push_back(message_log[i].text());
    return messages;
}

int headless_message_count(const std::string &text) {
    headless_note_message_waited_on();
    if (text.empty() || text.size() > SCREEN_COLS) return 0;
    MessageText key;
    std::memcpy(key.words, text.data(), text.size());
    key.length = text.size();
    auto found = message_counts.find(key);
    return found == message_counts.end() ? 0 : found->second;
}

std::vector<std::pair<std::string, int>> headless_message_counts() {
    headless_note_message_waited_on();
    std::vector<std::pair<std::string, int>> counts;
    for (const auto &[key, count] : message_counts)
        counts.emplace_back(key.text(), count);
    return counts;
}

int headless_tokens_left() {
    return static_cast<int>(script.size() - next_token);
}
