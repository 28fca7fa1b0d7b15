// The help's pages: data/help.txt read once into pages by topic, and each page laid out on the 40 x 28
// cells with its title, its lines, the map's tiles and the save slots.
#include "game/help.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "game/slot_list.h"
#include "game/tiles.h"
#include "io/io.h"
#include "platform/hw.h"
#include "platform/key_bindings.h"
#include "platform/key_names.h"

static const char MODULE_NAME[] = "help";

namespace {

// The topics by the names data/help.txt gives them, in HelpTopic's order.
const char *const TOPIC_NAMES[HELP_TOPICS] = {"any",  "title", "load",   "slot",   "name",  "class",
                                              "turn", "quit",  "rating", "castle", "stairs"};

// The map's tiles by their names in data/help.txt, each in the colour the map draws it in.
const HelpTile TILES[] = {
    {"player", TILE_PLAYER, COLOUR_YELLOW},
    {"player_water", TILE_PLAYER_WATER, COLOUR_YELLOW},
    {"edge", TILE_EDGE, COLOUR_YELLOW},
    {"boundary", TILE_BOUNDARY, COLOUR_YELLOW},
    {"castle", TILE_CASTLE, COLOUR_CYAN},
    {"path_up", TILE_PATH_UP, COLOUR_BLUE},
    {"path_down", TILE_PATH_DOWN, COLOUR_BLUE},
    {"woods", TILE_WOODS, COLOUR_GREEN},
    {"swamp", TILE_SWAMP, COLOUR_MAGENTA},
    {"tower", TILE_TOWER, COLOUR_RED},
    {"tree", TILE_TREE, COLOUR_GREEN},
    {"marsh", TILE_MARSH, COLOUR_MAGENTA},
    {"water", TILE_WATER, COLOUR_BLUE},
    {"door", TILE_DOOR, COLOUR_RED},
    {"wall", TILE_WALL, COLOUR_RED},
    {"exit", TILE_EXIT, COLOUR_CYAN},
    {"stairs", TILE_STAIRS, COLOUR_BLUE},
    {"treasure", TILE_TREASURE, COLOUR_WHITE},
};

enum {
    HELP_TITLE_ROW = 0,
    HELP_FIRST_ROW = 2,
    HELP_LAST_ROW = 25,
    HELP_FOOTER_ROW = SCREEN_LAST_ROW,
    HELP_TEXT_COLOUR = COLOUR_WHITE,
    HELP_KEY_COLOUR = COLOUR_YELLOW,
    HELP_TITLE_COLOUR = COLOUR_CYAN
};

struct HelpPageText {
    int topic;
    unsigned needs; // the HW_FEATURE_ bits the back end must have for the page to be shown
    std::string title;
    std::vector<std::string> lines;
};

// The features by the names data/help.txt gives them after a '?'.
const struct {
    const char *name;
    unsigned bit;
} FEATURE_NAMES[] = {{"view", HW_FEATURE_VIEW},
                     {"window", HW_FEATURE_WINDOW_MODE},
                     {"pad", HW_FEATURE_PAD},
                     {"touch", HW_FEATURE_TOUCH}};

// A leading "?NAME " of a line: the feature bit it asks for (0: none) and the rest of the line.
unsigned feature_needed(const std::string &line, std::string *rest) {
    *rest = line;
    if (line.empty() || line[0] != '?') return 0;
    size_t space = line.find(' ');
    std::string name = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    for (const auto &feature : FEATURE_NAMES)
        if (name == feature.name) {
            *rest = space == std::string::npos ? "" : line.substr(space + 1);
            return feature.bit;
        }
    IO_CHECK(!"a feature the help knows", MODULE_NAME);
    return 0;
}

bool shown_here(unsigned needs) {
    return (hw_features() & needs) == needs;
}

struct HelpBook {
    std::vector<HelpPageText> pages;
    std::string keys; // the lines after "keys"
};

int topic_by_name(const std::string &name) {
    for (int topic = 0; topic < HELP_TOPICS; topic++)
        if (name == TOPIC_NAMES[topic]) return topic;
    return -1;
}

// A broken help text is a broken build: it ends the game as any broken contract does.
HelpBook read_book() {
    HelpBook book;
    std::istringstream text(HELP_TEXT);
    std::string line;
    bool in_keys = false;
    while (std::getline(text, line)) {
        if (!line.empty() && line[0] == ';') continue;
        if (line.compare(0, 5, "page ") == 0) {
            size_t space = line.find(' ', 5);
            int topic = topic_by_name(line.substr(5, space == std::string::npos ? space : space - 5));
            IO_CHECK(topic >= 0, MODULE_NAME);
            std::string title;
            unsigned needs = feature_needed(space == std::string::npos ? "" : line.substr(space + 1), &title);
            book.pages.push_back({topic, needs, title, {}});
            in_keys = false;
        } else if (line == "keys") {
            in_keys = true;
        } else if (in_keys) {
            book.keys += line + "\n";
        } else if (!book.pages.empty()) {
            book.pages.back().lines.push_back(line);
        }
    }
    // Blank lines at the end of a page only part it from the next.
    for (HelpPageText &page : book.pages)
        while (!page.lines.empty() && page.lines.back().empty())
            page.lines.pop_back();
    return book;
}

const HelpBook &book() {
    static const HelpBook read = read_book();
    return read;
}

const HelpPageText *page_of(int topic, int page) {
    int n = 0;
    for (const HelpPageText &text : book().pages)
        if (text.topic == topic && shown_here(text.needs) && n++ == page) return &text;
    return nullptr;
}

const HelpTile *tile_by_name(const std::string &name) {
    for (const HelpTile &tile : TILES)
        if (name == tile.name) return &tile;
    return nullptr;
}

struct Painter {
    IoOverlayPage *out;
    void put(int x, int y, int colour, int glyph) {
        IO_CHECK(x >= 0 && x < SCREEN_COLS && y >= 0 && y < SCREEN_ROWS, MODULE_NAME);
        out->colour[y][x] = static_cast<uint8_t>(colour);
        out->glyph[y][x] = static_cast<uint8_t>(glyph);
    }
    void text(int x, int y, int colour, const std::string &text) {
        for (char c : text)
            put(x++, y, colour, static_cast<unsigned char>(c));
    }
    void centred(int y, int colour, const std::string &line) {
        text((SCREEN_COLS - static_cast<int>(line.size())) / 2, y, colour, line);
    }
    // One line of the help text with its markup: <keys> in the keys' colour, {tiles} as the tiles.
    void marked(int y, const std::string &line) {
        int x = 0, colour = HELP_TEXT_COLOUR;
        for (size_t i = 0; i < line.size(); i++) {
            char c = line[i];
            if (c == '<' || c == '>') {
                colour = c == '<' ? HELP_KEY_COLOUR : HELP_TEXT_COLOUR;
            } else if (c == '{') {
                size_t end = line.find('}', i);
                IO_CHECK(end != std::string::npos, MODULE_NAME);
                const HelpTile *tile = tile_by_name(line.substr(i + 1, end - i - 1));
                IO_CHECK(tile != nullptr, MODULE_NAME);
                put(x++, y, tile->colour, tile->glyph & 255);
                i = end;
            } else {
                put(x++, y, colour, static_cast<unsigned char>(c));
            }
        }
    }
    // Slots first to last from row y, a blank row between two.
    int slots(int y, int first, int last) {
        for (int slot = first; slot <= last; slot++) {
            if (slot > first) y++;
            std::vector<std::string> lines = slot_list_lines(slot);
            for (size_t n = 0; n < lines.size(); n++)
                text(0, y++, n == 0 ? int{COLOUR_GREEN} : int{HELP_TEXT_COLOUR}, lines[n]);
            put(0, y - static_cast<int>(lines.size()), HELP_KEY_COLOUR, '0' + slot); // the key that picks it
        }
        return y;
    }
};

} // namespace

namespace {

std::vector<std::string> past_games;

enum { PAST_GAMES_PER_PAGE = HELP_LAST_ROW - HELP_FIRST_ROW + 1 };

int own_page_count(int topic) {
    int count = 0;
    for (const HelpPageText &text : book().pages)
        if (text.topic == topic && shown_here(text.needs)) count++;
    return count;
}

int past_games_pages() {
    return static_cast<int>((past_games.size() + PAST_GAMES_PER_PAGE - 1) / PAST_GAMES_PER_PAGE);
}

} // namespace

namespace {

// The player's own keys (keys.conf) under the turn's first page, "KEY GAME-KEY" each, as many as the
// rows left hold; returns the row after them. Drawn as plain text: a bound key may be any character.
int bound_keys(Painter *paint, int y) {
    const std::vector<KeyBinding> &bindings = key_bindings_in_use().bindings;
    if (bindings.empty() || y + 1 > HELP_LAST_ROW) return y;
    paint->marked(++y, "Your own keys (keys.conf):");
    int x = SCREEN_COLS;
    for (const KeyBinding &binding : bindings) {
        std::string key = key_name(binding.key), game_key = key_name(binding.game_key);
        int width = static_cast<int>(key.size() + 1 + game_key.size());
        if (x + 2 + width > SCREEN_COLS) {
            if (y + 1 > HELP_LAST_ROW) break;
            y++;
            x = -2;
        }
        x += 2;
        paint->text(x, y, HELP_KEY_COLOUR, key);
        paint->text(x + static_cast<int>(key.size()) + 1, y, HELP_TEXT_COLOUR, game_key);
        x += width;
    }
    return y + 1;
}

} // namespace

void help_set_past_games(const std::vector<std::string> &lines) {
    past_games = lines;
}

int help_page_count(int topic) {
    return own_page_count(topic) + (topic == HELP_TITLE ? past_games_pages() : 0);
}

int help_page(int topic, int page, IoOverlayPage *out) {
    IO_CHECK(out != nullptr, MODULE_NAME);
    int pages = help_page_count(topic);
    // A wait with no page of its own shows the general one.
    if (pages == 0) {
        IO_CHECK(topic != HELP_ANY, MODULE_NAME);
        return help_page(HELP_ANY, page, out);
    }
    std::memset(out->colour, COLOUR_WHITE, sizeof out->colour);
    std::memset(out->glyph, ' ', sizeof out->glyph);
    Painter paint{out};
    int own = own_page_count(topic);
    if (page % pages >= own) {
        // The past games after the title's own pages, a part of the list each.
        size_t first = static_cast<size_t>(page % pages - own) * PAST_GAMES_PER_PAGE;
        paint.centred(HELP_TITLE_ROW, HELP_TITLE_COLOUR, "Your past games");
        for (size_t i = first; i < past_games.size() && i < first + PAST_GAMES_PER_PAGE; i++)
            paint.text(0, HELP_FIRST_ROW + static_cast<int>(i - first), HELP_TEXT_COLOUR,
                       past_games[i].substr(0, SCREEN_COLS));
    } else {
        const HelpPageText *text = page_of(topic, page % pages);
        paint.centred(HELP_TITLE_ROW, HELP_TITLE_COLOUR, text->title);
        int y = HELP_FIRST_ROW;
        for (const std::string &marked : text->lines) {
            std::string line;
            if (!shown_here(feature_needed(marked, &line))) continue;
            IO_CHECK(y <= HELP_LAST_ROW, MODULE_NAME);
            int first = 0, last = 0;
            if (std::sscanf(line.c_str(), "@slots %d-%d", &first, &last) == 2) {
                IO_CHECK(first >= 0 && first <= last && last < SLOT_COUNT, MODULE_NAME);
                y = paint.slots(y, first, last);
            } else {
                paint.marked(y++, line);
            }
        }
        IO_CHECK(y <= HELP_LAST_ROW + 1, MODULE_NAME);
        if (topic == HELP_TURN && page % pages == 0) y = bound_keys(&paint, y);
        if (topic == HELP_TITLE && page % pages == 0 && !past_games.empty()) {
            IO_CHECK(y <= HELP_LAST_ROW, MODULE_NAME);
            paint.marked(HELP_LAST_ROW, "<F1> again: your past games, the best");
        }
    }
    char footer[64];
    if (pages > 1)
        std::snprintf(footer, sizeof footer, "F1 next page (%d of %d), other keys: back", page % pages + 1,
                      pages);
    else
        std::snprintf(footer, sizeof footer, "Any key but F1 goes back to the game");
    paint.centred(HELP_FOOTER_ROW, COLOUR_CYAN, footer);
    return pages;
}

const HelpTile *help_tiles(int *count) {
    *count = static_cast<int>(sizeof TILES / sizeof TILES[0]);
    return TILES;
}

std::string help_keys_text() {
    return book().keys;
}
