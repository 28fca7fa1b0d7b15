// Headless back end: keys from a script, a virtual clock, the picture drawn only when asked for.
#include "io/io_headless.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/io.h"
#include "io/pixels.h"

namespace {

// A key token yields its code at a poll. The other two yield 0, as a dropped extended key does,
// and a time-out token also moves the clock on.
enum TokenKind { TOKEN_KEY, TOKEN_EXT, TOKEN_TIMEOUT };

struct Token {
    TokenKind kind;
    int code;
};

std::vector<Token> script;
size_t next_token = 0;
// Every discard step must end at once: the poll after a hand-over says no key is waiting.
bool token_ready = false;
uint32_t ms_clock = 0;
uint32_t seed_clock_next = 1;
bool draw_pixels = false;
void (*script_end_handler)() = nullptr;
HeadlessTokenSource token_source = nullptr;
std::string data_dir;

// The message line as last drawn, without a terminating zero, so its length has to come from
// sizeof.
char message_row[SCREEN_COLS];
bool message_row_changed = false;
std::vector<std::string> messages;

enum { MESSAGE_ROW = 24, TIMEOUT_JUMP_MS = 10000 };

// Runs at polls and clock readings rather than at each cell, so a message drawn cell by cell is
// recorded once, whole. Trailing blanks are cut, and a blank row records nothing.
void headless_note_message() {
    if (!message_row_changed) return;
    message_row_changed = false;
    std::string text(message_row, sizeof message_row);
    size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos) return;
    messages.push_back(text.substr(0, end + 1));
}

// The handler may leave for good by its own means; if it returns, the process ends with status 3.
[[noreturn]] void headless_script_ended() {
    if (script_end_handler) script_end_handler();
    std::fprintf(stderr, "script ended\n");
    std::exit(3);
}

void headless_init() {
    std::string prefix = data_dir.empty() ? "" : data_dir + "/";
    pixels_load_data((prefix + "FONT.PCX").c_str(), (prefix + "GRAPHICS.BIN").c_str());
    std::memset(message_row, ' ', sizeof message_row);
    message_row_changed = false;
}

void headless_term() {}

bool parse_token(const std::string &word, Token *token);

// Appends at most one token, which next_token, then equal to the script's size, already points at.
// With no source or a null text the script stays exhausted and the caller ends it.
void headless_take_from_source() {
    if (!token_source) return;
    const char *text = token_source();
    if (!text) return;
    Token token;
    if (!parse_token(text, &token)) {
        std::fprintf(stderr, "headless: the token source gave a bad token \"%s\"\n", text);
        std::abort();
    }
    script.push_back(token);
}

// Polls alternate between "no key" and a token: the script "a B" gives 0, 65, 0, 66, 0, and the
// sixth poll asks the source or ends the script.
int headless_poll_key() {
    headless_note_message();
    if (!token_ready) {
        token_ready = true;
        return 0;
    }
    token_ready = false;
    if (next_token >= script.size()) headless_take_from_source();
    if (next_token >= script.size()) headless_script_ended();
    const Token &token = script[next_token++];
    switch (token.kind) {
    // Codes above 255 are the HW_KEY_ ones; toupper is defined only for unsigned char values and
    // EOF.
    case TOKEN_KEY: return token.code > 255 ? token.code : std::toupper(token.code);
    case TOKEN_EXT: return 0;
    // A wait begun at 50 ms with a limit of up to 10 s finds it passed at its next clock reading.
    case TOKEN_TIMEOUT: ms_clock += TIMEOUT_JUMP_MS; return 0;
    }
    return 0;
}

// Each reading moves the time on by 10 ms (0, 10, 20), so a loop that polls the clock alone still
// comes to its end.
int32_t headless_clock() {
    headless_note_message();
    uint32_t now = ms_clock;
    ms_clock += 10;
    return static_cast<int32_t>(now);
}

void headless_draw_cell(int x, int y, int colour, int glyph) {
    // Followed even while pixels are off. A change of colour alone does not count as a new
    // message.
    if (y == MESSAGE_ROW) {
        char shown = io_is_text_glyph(glyph) ? static_cast<char>(glyph) : ' ';
        if (message_row[x] != shown) {
            message_row[x] = shown;
            message_row_changed = true;
        }
    }
    if (draw_pixels) pixels_draw_cell(x, y, colour, glyph);
}

uint32_t headless_seed_clock() {
    return seed_clock_next++;
}

// Names are case-sensitive. A space and '#' cannot stand for themselves, since they separate words
// and start comments: SPACE and HASH name them. On false, token is left untouched.
bool parse_token(const std::string &word, Token *token) {
    static const struct {
        const char *name;
        int code;
    } named[] = {{"SPACE", 32},         {"ENTER", 13},         {"BACKSPACE", 8},
                 {"ESC", 27},           {"HASH", 35},          {"UP", HW_KEY_UP},
                 {"DOWN", HW_KEY_DOWN}, {"LEFT", HW_KEY_LEFT}, {"RIGHT", HW_KEY_RIGHT},
                 {"HOME", HW_KEY_HOME}, {"END", HW_KEY_END},   {"PGUP", HW_KEY_PGUP},
                 {"PGDN", HW_KEY_PGDN}};
    if (word.size() == 1) {
        unsigned char c = static_cast<unsigned char>(word[0]);
        if (c < 33 || c > 126 || c == '#') return false;
        *token = {TOKEN_KEY, c};
        return true;
    }
    for (const auto &entry : named)
        if (word == entry.name) {
            *token = {TOKEN_KEY, entry.code};
            return true;
        }
    if (word == "EXT") {
        *token = {TOKEN_EXT, 0};
        return true;
    }
    if (word == "TIMEOUT") {
        *token = {TOKEN_TIMEOUT, 0};
        return true;
    }
    return false;
}

} // namespace

const HwBackend HEADLESS_BACKEND = {
    headless_init,      headless_term,      headless_poll_key,   headless_clock,
    headless_draw_cell, hw_report_and_exit, headless_seed_clock, nullptr,
};

bool headless_load_script(const char *text, std::string *error) {
    // Filled apart from the running script, so a bad token leaves that script, its position and
    // the messages as they were.
    std::vector<Token> tokens;
    int line = 1, position = 0;
    const char *p = text;
    while (*p) {
        if (*p == '\n') {
            line++;
            p++;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(*p))) {
            p++;
            continue;
        }
        // Stops at the newline, which the loop then counts.
        if (*p == '#') {
            while (*p && *p != '\n')
                p++;
            continue;
        }
        const char *start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p)) && *p != '#')
            p++;
        std::string word(start, p);
        position++;
        Token token;
        if (!parse_token(word, &token)) {
            if (error)
                *error = "bad token \"" + word + "\" at position " + std::to_string(position) + " (line " +
                         std::to_string(line) + ")";
            return false;
        }
        tokens.push_back(token);
    }
    // The clocks keep their values here; headless_reset_clocks sets them back.
    script = std::move(tokens);
    next_token = 0;
    token_ready = false;
    messages.clear();
    return true;
}

void headless_reset_clocks(uint32_t seed_clock_start) {
    ms_clock = 0;
    seed_clock_next = seed_clock_start;
}

void headless_set_ms_clock(uint32_t ms) {
    ms_clock = ms;
}

void headless_on_script_end(void (*handler)()) {
    script_end_handler = handler;
}

void headless_set_data_dir(const char *dir) {
    data_dir = dir ? dir : "";
}

void headless_set_token_source(HeadlessTokenSource source) {
    token_source = source;
}

void headless_set_pixels(bool on) {
    // A picture not drawn so far has to be drawn whole from now on.
    if (on && !draw_pixels) io_forget_drawn();
    draw_pixels = on;
}

// A message drawn since the last poll or clock reading is not in the list yet. Loading a script
// empties the list behind this reference.
const std::vector<std::string> &headless_messages() {
    return messages;
}

int headless_tokens_left() {
    return static_cast<int>(script.size() - next_token);
}
