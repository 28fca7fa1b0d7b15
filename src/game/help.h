// The help's pages, from data/help.txt: the keys of each wait, the map's symbols, the goal, and the ten
// save slots where a slot is asked for.
#pragma once

#include <string>
#include <vector>

#include "io/io_overlay.h"

// The waits that have help of their own; HELP_ANY is every other one.
enum HelpTopic {
    HELP_ANY,
    HELP_TITLE,
    HELP_LOAD,
    HELP_SLOT,
    HELP_NAME,
    HELP_CLASS,
    HELP_TURN,
    HELP_QUIT,
    HELP_RATING,
    HELP_CASTLE,
    HELP_STAIRS,
    HELP_TOPICS
};

// The help's text, data/help.txt as the build gives it.
extern const char HELP_TEXT[];

// An IoOverlaySource: page `page` of the help on `topic`, and how many pages it has.
int help_page(int topic, int page, IoOverlayPage *out);

// Further pages of the title's help: the player's past games and the best, in lines of 40 columns
// (durnak gives them before the game starts; without them the title has its own pages alone, and its
// first page says how to reach them once they are there).
void help_set_past_games(const std::vector<std::string> &lines);

// How many pages the help on a topic has.
int help_page_count(int topic);

// The map's tiles as the help shows them: the name data/help.txt gives each, its glyph and the colour
// the map draws it in. Sets *count.
struct HelpTile {
    const char *name;
    int glyph, colour;
};
const HelpTile *help_tiles(int *count);

// The keys as `durnak --help` lists them: the lines after "keys" in data/help.txt.
std::string help_keys_text();
