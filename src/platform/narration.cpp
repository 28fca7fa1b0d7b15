// Words for a player who cannot see the picture: the cells drawn, read back as lines.
#include "platform/narration.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/codes.h"

namespace {

enum { GLYPH_SPACE = 32, NO_OVERLAY = -1 };

NarrationSay narration_say = nullptr;
const NarrationField *narration_fields = nullptr;
int narration_field_count = 0;

// What the screen shows (low bytes), and what an overlay's page shows while one stands.
uint8_t screen[SCREEN_ROWS][SCREEN_COLS];
uint8_t overlay_page[SCREEN_ROWS][SCREEN_COLS];
int overlay_standing = NO_OVERLAY;
bool overlay_unsaid = false;

// Rows changed since they were last said, and whether the clock was read since the first of them changed:
// a message that stands for a delay is then said before anything draws over it.
uint32_t rows_changed = 0;
bool clock_read_since_change = false;
static_assert(SCREEN_ROWS <= 32, "a bit for each row");

// What was last said of each row's own text and of each field, so that a text is said once when it
// appears, and again only once it has gone and come back.
std::string said_row[SCREEN_ROWS];
std::vector<std::string> said_field;

// The last text said, and whether one has been since the last wait: a wait whose question was said
// before (the turn prompt after a quiet step) says it again with its keys.
std::string last_text;
bool text_since_wait = false;

void say(const std::string &text, NarrationKind kind, bool urgent) {
    if (!narration_say) return;
    NarrationLine line = {text.c_str(), kind, urgent};
    narration_say(&line);
}

bool field_stands(const NarrationField &field) {
    size_t length = std::strlen(field.label);
    if (field.row < 0 || field.row >= SCREEN_ROWS || field.label_x < 0 ||
        field.label_x + length > SCREEN_COLS || field.value_x < 0 || field.value_width < 0 ||
        field.value_x + field.value_width > SCREEN_COLS)
        return false;
    return std::memcmp(screen[field.row] + field.label_x, field.label, length) == 0;
}

std::string text_of(const uint8_t *glyphs, int count) {
    char text[SCREEN_COLS + 1];
    narration_text_of(glyphs, count < SCREEN_COLS ? count : SCREEN_COLS, text);
    return text;
}

struct Change {
    std::string text;
    NarrationKind kind;
};

// The changed rows' texts and fields' values, in the order of the screen.
std::vector<Change> collect_changes() {
    std::vector<Change> changes;
    for (int y = 0; y < SCREEN_ROWS; y++) {
        if (!(rows_changed & (1u << y))) continue;
        uint8_t own[SCREEN_COLS];
        std::memcpy(own, screen[y], sizeof own);
        std::vector<Change> row_values;
        for (int i = 0; i < narration_field_count; i++) {
            const NarrationField &field = narration_fields[i];
            if (field.row != y) continue;
            if (!field_stands(field)) {
                said_field[i].clear();
                continue;
            }
            std::memset(own + field.label_x, GLYPH_SPACE, std::strlen(field.label));
            std::string value = text_of(screen[y] + field.value_x, field.value_width);
            std::memset(own + field.value_x, GLYPH_SPACE, static_cast<size_t>(field.value_width));
            if (value != said_field[i] && !value.empty())
                row_values.push_back({std::string(field.name) + " " + value, NARRATION_STATUS});
            said_field[i] = value;
        }
        std::string text = text_of(own, SCREEN_COLS);
        // The row's own text (a monster's name) before its values.
        if (text != said_row[y] && !text.empty()) changes.push_back({text, NARRATION_TEXT});
        said_row[y] = text;
        changes.insert(changes.end(), row_values.begin(), row_values.end());
    }
    rows_changed = 0;
    clock_read_since_change = false;
    return changes;
}

enum { ANY_KIND = -1 };

// Says the changes of a kind, or all of them; urgent: the texts of a timed question, said before the
// values.
void say_changes_of(const std::vector<Change> &changes, int kind, bool urgent) {
    for (const Change &change : changes) {
        if (kind != ANY_KIND && change.kind != kind) continue;
        say(change.text, change.kind, urgent && change.kind == NARRATION_TEXT);
        if (change.kind != NARRATION_TEXT) continue;
        last_text = change.text;
        text_since_wait = true;
    }
}

void say_changes() {
    if (rows_changed != 0) say_changes_of(collect_changes(), ANY_KIND, false);
}

const char *const OVERLAY_NAMES[] = {"help", "message log", "look"};

std::string key_name(char key) {
    switch (key) {
    case ' ': return "Space";
    case HW_KEY_ENTER: return "Enter";
    case HW_KEY_BACKSPACE: return "Backspace";
    case HW_KEY_ESCAPE: return "Escape";
    default: return std::string(1, key);
    }
}

// The keys of a wait, as "Keys: ...". A timed wait has no overlays.
std::string keys_line(const HwWait *wait) {
    std::string line = wait->timed ? "Quick, keys: " : "Keys: ";
    std::vector<std::string> names;
    if (wait->moves)
        names.push_back("moves 1 to 9 (8 north, 2 south, 4 west, 6 east, 7 9 1 3 the diagonals)");
    // A letter once, as the keyboard gives it (in capitals), however many cases the wait takes.
    std::string named;
    if (wait->keys)
        for (const char *key = wait->keys; *key; key++) {
            char shown = *key >= 'a' && *key <= 'z' ? static_cast<char>(*key - 'a' + 'A') : *key;
            if (named.find(shown) != std::string::npos) continue;
            named += shown;
            names.push_back(key_name(shown));
        }
    else
        names.push_back("any key");
    for (int overlay = 0; overlay < 3; overlay++)
        if (wait->overlays & (1u << overlay))
            names.push_back("F" + std::to_string(overlay + 1) + " " + OVERLAY_NAMES[overlay]);
    for (size_t i = 0; i < names.size(); i++)
        line += (i ? ", " : "") + names[i];
    return line + ".";
}

// An overlay's page as lines; with_keys: ended by the keys that turn it or close it, for a page that
// is not a wait of its own (the end of a game's summary is, and says its keys as any wait).
void say_overlay_page(bool with_keys) {
    if (!overlay_unsaid) return;
    overlay_unsaid = false;
    for (int y = 0; y < SCREEN_ROWS; y++) {
        std::string text = text_of(overlay_page[y], SCREEN_COLS);
        if (!text.empty()) say(text, NARRATION_OVERLAY, false);
    }
    if (!with_keys) return;
    // Also the page's end: nothing more comes until a key.
    std::string key = "F" + std::to_string(overlay_standing + 1);
    say("Keys: " + key + " the next page, any other key back to the game.", NARRATION_OVERLAY, false);
}

} // namespace

void narration_text_of(const uint8_t *glyphs, int count, char *out) {
    int length = 0;
    bool blank_before = false;
    for (int i = 0; i < count; i++) {
        if (!glyph_is_text(glyphs[i])) {
            blank_before = length > 0;
            continue;
        }
        if (blank_before) out[length++] = ' ';
        blank_before = false;
        out[length++] = static_cast<char>(glyphs[i]);
    }
    out[length] = '\0';
}

void narration_use_fields(const NarrationField *fields, int count) {
    narration_fields = fields;
    narration_field_count = fields ? count : 0;
    said_field.assign(static_cast<size_t>(narration_field_count), std::string());
}

void narration_start(NarrationSay say_line) {
    narration_say = say_line;
    std::memset(screen, GLYPH_SPACE, sizeof screen);
    std::memset(overlay_page, GLYPH_SPACE, sizeof overlay_page);
    overlay_standing = NO_OVERLAY;
    overlay_unsaid = false;
    rows_changed = 0;
    clock_read_since_change = false;
    for (std::string &row : said_row)
        row.clear();
    said_field.assign(static_cast<size_t>(narration_field_count), std::string());
    last_text.clear();
    text_since_wait = false;
}

void narration_cells(int x, int y, int count, const uint8_t *glyphs) {
    if (y < 0 || y >= SCREEN_ROWS || x < 0 || count <= 0 || x + count > SCREEN_COLS) return;
    if (overlay_standing != NO_OVERLAY) {
        std::memcpy(overlay_page[y] + x, glyphs, static_cast<size_t>(count));
        overlay_unsaid = true;
        return;
    }
    if (std::memcmp(screen[y] + x, glyphs, static_cast<size_t>(count)) == 0) return;
    if (clock_read_since_change) say_changes();
    std::memcpy(screen[y] + x, glyphs, static_cast<size_t>(count));
    rows_changed |= 1u << y;
}

void narration_clock_read() {
    if (rows_changed != 0) clock_read_since_change = true;
}

void narration_wait(const HwWait *wait) {
    // A wait over a page: the page asks the question.
    if (overlay_unsaid) text_since_wait = true;
    say_overlay_page(false);
    bool urgent = wait->timed && wait->keys;
    std::vector<Change> changes = collect_changes();
    say_changes_of(changes, urgent ? static_cast<int>(NARRATION_TEXT) : ANY_KIND, urgent);
    // A pause (timed, any key) asks nothing.
    if (!wait->timed || wait->keys) {
        std::string keys = keys_line(wait);
        if (!text_since_wait && !last_text.empty()) keys = last_text + " " + keys;
        say(keys, NARRATION_KEYS, urgent);
    }
    if (urgent) say_changes_of(changes, NARRATION_STATUS, false);
    text_since_wait = false;
}

void narration_idle() {
    say_overlay_page(true);
    say_changes();
}

void narration_poll() {
    say_overlay_page(true);
}

void narration_overlay(int overlay) {
    say_overlay_page(true);
    if (overlay == NO_OVERLAY) {
        overlay_standing = NO_OVERLAY;
        return;
    }
    // What stood before the overlay has been said at its wait; the page is said once drawn whole.
    say_changes();
    overlay_standing = overlay;
    std::memset(overlay_page, GLYPH_SPACE, sizeof overlay_page);
}
