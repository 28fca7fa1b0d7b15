// The look around the player: the scene named from the record's stack, the squares read back with io_get
// and named as the scenes treat them, and the nearest place of each kind measured in steps.
#include "game/look.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/main.h"
#include "game/overlay_text.h"
#include "io/io.h"
#include "scenes/class.h"

namespace {

struct Direction {
    int dx, dy;
    const char *name;
};

// Clockwise from north; north is up the screen.
const Direction AROUND[] = {{0, -1, "north"}, {1, -1, "north-east"}, {1, 0, "east"},  {1, 1, "south-east"},
                            {0, 1, "south"},  {-1, 1, "south-west"}, {-1, 0, "west"}, {-1, -1, "north-west"}};

bool on_map(int x, int y) {
    return x >= 0 && x < SCREEN_COLS && y >= 0 && y <= SCREEN_MAP_BOTTOM;
}

int glyph_at(int x, int y) {
    int glyph = 0;
    io_get(x, y, nullptr, &glyph);
    return glyph;
}

// A woods or a swamp named by where its entrance lies on the overland map: the map's field in halves
// from north to south and thirds from west to east. The name follows the square, so the same entrance is
// named alike from outside and from inside.
std::string region_name(int x, int y) {
    const char *north_south = y <= SCREEN_MAP_BOTTOM / 2 ? "north" : "south";
    if (x < SCREEN_COLS / 3) return std::string(north_south) + "-western";
    if (x >= SCREEN_COLS - SCREEN_COLS / 3) return std::string(north_south) + "-eastern";
    return std::string(north_south) + "ern";
}

std::string subarea_name(int kind, int x, int y) {
    return "the " + region_name(x, y) + (kind == KIND_SWAMP ? " swamp" : " woods");
}

// The frame of a woods or a swamp and a building's exit let the player out once the turns since coming
// in have passed (the check compares the turns before the step with the entry's exit turn).
std::string way_out_state(const GameRecord *record) {
    int64_t wait = static_cast<int64_t>(record->exit_turn) - record->turns + 1;
    if (wait <= 0) return "open now";
    return "open after " + std::to_string(wait) + (wait == 1 ? " more turn" : " more turns");
}

bool is_valid_scene(const GameRecord *record) {
    return record->scene_index >= 0 && record->scene_index < SCENE_STACK_SIZE &&
           static_cast<unsigned>(record->scenes[record->scene_index].kind) <= KIND_TEMPLE;
}

std::string where(const GameRecord *record) {
    const SceneEntry &entry = record->scenes[record->scene_index];
    switch (entry.kind) {
    case KIND_OVERLAND: return "You are on the map of the Durnak.";
    case KIND_TOWER: return "You are on floor " + std::to_string(record->area_level - 1) + " of the tower.";
    case KIND_LAIR: return "You are in Vounim's Lair.";
    case KIND_TEMPLE: return "You are in the Temple of Y'Naigoth.";
    default: break;
    }
    const SceneEntry *outside = record->scene_index > 0 ? &record->scenes[record->scene_index - 1] : nullptr;
    if (!outside || outside->kind != KIND_OVERLAND)
        return entry.kind == KIND_SWAMP ? "You are in a swamp." : "You are in a woods.";
    return "You are in " + subarea_name(entry.kind, outside->x, outside->y) + ".";
}

// A square of the current scene in words.
std::string square_name(const GameRecord *record, int glyph, int x, int y) {
    int kind = record->scenes[record->scene_index].kind;
    switch (glyph) {
    case GLYPH_BLANK: return "open ground";
    case TILE_TREE: return "a tree";
    case TILE_WATER: return "water";
    case TILE_MARSH: return "marsh";
    case TILE_PATH_UP:
    case TILE_PATH_DOWN: return "the path";
    case TILE_WALL: return "a wall";
    case TILE_DOOR: return kind == KIND_SWAMP ? "a door, into the lair" : "a door, into the temple";
    case TILE_STAIRS: return "stairs";
    case TILE_TREASURE: return "treasure";
    case TILE_CASTLE: return "a castle";
    case TILE_TOWER: return "the tower";
    case TILE_WOODS: return "the way into " + subarea_name(KIND_WOODS, x, y);
    case TILE_SWAMP: return "the way into " + subarea_name(KIND_SWAMP, x, y);
    // The overland frame only ever blocks.
    case TILE_EDGE: return "the edge of the Durnak";
    case TILE_BOUNDARY:
    case TILE_EXIT: return "the way out, " + way_out_state(record);
    case TILE_PLAYER:
    case TILE_PLAYER_WATER: return "you";
    default: return glyph_is_text(glyph & 255) ? "lettering" : "something unknown";
    }
}

// The places worth going to, each with the glyphs that make one.
struct Place {
    const char *name;
    int glyph, other;
};

const Place PLACES[] = {
    {"castle", TILE_CASTLE, TILE_CASTLE},
    {"tower", TILE_TOWER, TILE_TOWER},
    {"woods", TILE_WOODS, TILE_WOODS},
    {"swamp", TILE_SWAMP, TILE_SWAMP},
    {"door", TILE_DOOR, TILE_DOOR},
    {"stairs", TILE_STAIRS, TILE_STAIRS},
    {"the way out", TILE_BOUNDARY, TILE_EXIT},
    {"treasure", TILE_TREASURE, TILE_TREASURE},
};

// "3 north, 12 east": the rows and columns to cover.
std::string offset_words(int dx, int dy) {
    std::string words;
    if (dy != 0) words = std::to_string(std::abs(dy)) + (dy < 0 ? " north" : " south");
    if (dx != 0)
        words += (words.empty() ? "" : ", ") + std::to_string(std::abs(dx)) + (dx < 0 ? " west" : " east");
    return words;
}

// The nearest square of the place in steps (a diagonal step covers a row and a column), the one straight
// ahead rather than aside among equals, then the first found row by row; false when the map has none.
bool nearest(const Place &place, int from_x, int from_y, int *x_out, int *y_out) {
    int best = -1;
    for (int y = 0; y <= SCREEN_MAP_BOTTOM; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            int glyph = glyph_at(x, y);
            if (glyph != place.glyph && glyph != place.other) continue;
            int dx = std::abs(x - from_x), dy = std::abs(y - from_y);
            // Steps first, then the straighter way among equals.
            int distance = (dx > dy ? dx : dy) * 2 * SCREEN_COLS + dx + dy;
            if (best < 0 || distance < best) {
                best = distance;
                *x_out = x;
                *y_out = y;
            }
        }
    return best >= 0;
}

} // namespace

std::vector<std::string> look_lines(const GameRecord *record) {
    if (!record) return {"No game is under way yet: there is nothing to look at."};
    if (!is_valid_scene(record)) return {"Where you are cannot be told."};
    std::vector<std::string> lines;
    const SceneEntry &entry = record->scenes[record->scene_index];
    lines.push_back(where(record));
    lines.push_back("You stand on " + square_name(record, entry.under_glyph, entry.x, entry.y) + ".");
    lines.push_back("");
    lines.push_back("Around you:");
    for (const Direction &d : AROUND) {
        int x = entry.x + d.dx, y = entry.y + d.dy;
        lines.push_back(std::string(d.name) + ": " +
                        (on_map(x, y) ? square_name(record, glyph_at(x, y), x, y) : "nothing"));
    }
    lines.push_back("");
    lines.push_back("Nearest:");
    size_t before = lines.size();
    for (const Place &place : PLACES) {
        int x = 0, y = 0;
        if (!nearest(place, entry.x, entry.y, &x, &y)) continue;
        std::string line = std::string(place.name) + ": " + offset_words(x - entry.x, y - entry.y);
        if (place.glyph == TILE_WOODS || place.glyph == TILE_SWAMP)
            line += ", " + subarea_name(place.glyph == TILE_SWAMP ? KIND_SWAMP : KIND_WOODS, x, y);
        if (place.glyph == TILE_BOUNDARY) line += ", " + way_out_state(record);
        lines.push_back(line);
    }
    if (lines.size() == before) lines.push_back("nothing on this map");
    return lines;
}

int look_page(int /*topic*/, int page, IoOverlayPage *out) {
    std::vector<std::string> rows = overlay_text_wrap(look_lines(game_live_record()));
    int pages = static_cast<int>((rows.size() + OVERLAY_ROWS - 1) / OVERLAY_ROWS);
    if (pages < 1) pages = 1;
    page %= pages;
    std::vector<std::string> shown(rows.begin() + page * OVERLAY_ROWS,
                                   rows.begin() + std::min<size_t>(rows.size(), (page + 1) * OVERLAY_ROWS));
    overlay_text_page(out, "Around you", shown, "F3", "next page", page, pages);
    return pages;
}
