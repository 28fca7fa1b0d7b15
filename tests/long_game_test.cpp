// Long games with fights and scenes, the picture drawn throughout: a hash of every screen the game waits
// on, of pictures along the way, of the final picture and of the final record, against hashes recorded
// from a build whose drawing is known good. Whatever the drawing code skips or caches, the game must show
// and keep exactly what it always did.
//
// To record the fixture again (only ever from a known-good build):
//   DURNAK_RECORD_LONG_GAMES=tests/long_game_hashes.txt build-test/durnak_tests --gtest_filter='LongGame.*'
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "game/main.h"
#include "io/io.h"
#include "platform/backend_headless.h"
#include "platform/pixels.h"
#include "scenes/class.h"
#include "tests/headless_support.h"
#include "tests/screen.h"

namespace {

enum { GAMES = 100, KEYS_PER_GAME = 800, PICTURE_EVERY = 40 };

struct Hash {
    uint64_t value = 1469598103934665603ull; // FNV-1a
    void add(const void *data, size_t size) {
        const uint8_t *bytes = static_cast<const uint8_t *>(data);
        for (size_t i = 0; i < size; i++)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void add_int(int n) { add(&n, sizeof n); }
};

// The keys of play, weighted toward walking and fighting. No Y and no Q: nothing is saved, loaded or quit,
// so each game ends by death or when its keys run out.
const char *const PLAY_KEYS[] = {
    "1", "2", "3", "4", "6", "7", "8", "9", "1", "2", "3", "4",     "6",       "7",   "8",  "9",    "1",
    "2", "3", "4", "6", "7", "8", "9", "5", "H", "B", "L", "H",     "B",       "L",   "H",  "B",    "L",
    "S", "S", "R", "A", "A", "U", "D", "U", "N", "N", "E", "SPACE", "TIMEOUT", "EXT", "UP", "PGDN",
};

struct Game {
    uint64_t rng = 0;
    int keys = 0;
    int fights = 0;
    unsigned scenes = 0;
    Hash screens, pictures;
};

Game game;

struct KeysEnded {};

void hash_picture(Hash *hash) {
    hash->add(pixels_frame(), static_cast<size_t>(PIXELS_W) * PIXELS_H);
    for (int entry = 0; entry < 256; entry++) {
        int rgb[3];
        pixels_palette_entry(entry, &rgb[0], &rgb[1], &rgb[2]);
        hash->add(rgb, sizeof rgb);
    }
}

uint64_t next_random() {
    uint64_t z = (game.rng += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

bool is_goal(int glyph) {
    return glyph == TILE_WOODS || glyph == TILE_SWAMP || glyph == TILE_TOWER || glyph == TILE_DOOR ||
           glyph == TILE_STAIRS || glyph == TILE_TREASURE;
}

// A step toward the nearest entrance, door, stairway or treasure on the map, so that the games go into
// scenes; null when none is in sight or no game is under way.
const char *step_toward_goal(const Screen &screen) {
    const GameRecord *record = game_live_record();
    if (!record) return nullptr;
    const SceneEntry &here = record->scenes[record->scene_index];
    int best = 1 << 30, goal_x = 0, goal_y = 0;
    for (int y = 0; y < SCREEN_MAP_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            int glyph = screen.glyph(x, y);
            int distance = std::abs(x - here.x) + std::abs(y - here.y);
            if (is_goal(glyph) && distance > 0 && distance < best) {
                best = distance;
                goal_x = x;
                goal_y = y;
            }
        }
    if (best == 1 << 30) return nullptr;
    static const char *const STEPS[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    int dx = (goal_x > here.x) - (goal_x < here.x), dy = (goal_y > here.y) - (goal_y < here.y);
    return STEPS[dy + 1][dx + 1];
}

// Asked before every key once the opening keys are used up: the screen as the game waits on it.
const char *next_key() {
    const Screen screen = Screen::live();
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            game.screens.add_int(screen.glyph(x, y));
            game.screens.add_int(screen.colour(x, y));
        }
    if (game.keys % PICTURE_EVERY == 0) hash_picture(&game.pictures);
    if (const GameRecord *record = game_live_record()) {
        game.fights += record->in_combat != 0;
        game.scenes |= 1u << record->scenes[record->scene_index].kind;
    }
    if (game.keys++ >= KEYS_PER_GAME) return nullptr;
    uint64_t r = next_random();
    if (r % 4 != 0) {
        if (const char *step = step_toward_goal(screen)) return step;
    }
    return PLAY_KEYS[(r >> 8) % (sizeof PLAY_KEYS / sizeof PLAY_KEYS[0])];
}

// One line per game: what it reached and the hashes of what it showed and kept.
std::string play(int number) {
    static const char *const CLASS_KEYS[] = {"1", "2", "3", "4", "5"};
    std::string opening = std::string("SPACE N L O N G ENTER ") + CLASS_KEYS[number % 5];
    headless_prepare(opening.c_str(), static_cast<uint32_t>(1000 + 7 * number));
    headless_set_pixels(true);
    headless_set_token_source(next_key);
    headless_on_script_end([] { throw KeysEnded(); });
    game = Game();
    game.rng = static_cast<uint64_t>(number) + 1;
    try {
        game_main();
    } catch (const KeysEnded &) {
    }
    headless_set_token_source(nullptr);
    headless_on_script_end(nullptr);
    Hash final_picture, record;
    hash_picture(&final_picture);
    if (const GameRecord *live = game_live_record()) record.add(live, RECORD_SIZE);
    headless_set_pixels(false);
    char line[200];
    std::snprintf(
        line, sizeof line,
        "game %d keys %d fights %d scenes %02x screens %016llx pictures %016llx final %016llx record %016llx",
        number, game.keys, game.fights, game.scenes, static_cast<unsigned long long>(game.screens.value),
        static_cast<unsigned long long>(game.pictures.value),
        static_cast<unsigned long long>(final_picture.value), static_cast<unsigned long long>(record.value));
    return line;
}

std::vector<std::string> read_lines(const std::string &path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

TEST(LongGame, ShowsAndKeepsWhatTheRecordedBuildDid) {
    std::vector<std::string> lines;
    unsigned scenes = 0;
    int fights = 0;
    for (int number = 0; number < GAMES; number++) {
        lines.push_back(play(number));
        scenes |= game.scenes;
        fights += game.fights;
    }
    // The keys must reach what the drawing is tested on, or the hashes would prove little.
    EXPECT_GT(fights, 100);
    for (int kind : {KIND_OVERLAND, KIND_TOWER, KIND_SWAMP, KIND_WOODS})
        EXPECT_TRUE(scenes & (1u << kind)) << "scene kind " << kind << " never reached";

    if (const char *record_path = std::getenv("DURNAK_RECORD_LONG_GAMES")) {
        std::ofstream out(record_path);
        out << "# Long games of tests/long_game_test.cpp: recorded from a known-good build.\n";
        for (const std::string &line : lines)
            out << line << "\n";
        GTEST_SKIP() << "recorded into " << record_path;
    }
    std::vector<std::string> expected = read_lines(DURNAK_SOURCE_DIR "/tests/long_game_hashes.txt");
    ASSERT_EQ(expected.size(), lines.size()) << "the fixture tests/long_game_hashes.txt is missing or short";
    for (size_t i = 0; i < lines.size(); i++)
        EXPECT_EQ(lines[i], expected[i]);
}

} // namespace
