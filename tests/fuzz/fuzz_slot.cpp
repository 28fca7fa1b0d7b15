// libFuzzer target: the bytes are a save slot, loaded the way the game loads one; an accepted record is
// drawn (pixels and all) and played on the headless back end: a walk in each direction until the way is
// barred, then a fixed round of every other key, then keys chosen by the bytes behind the record. Besides
// libFuzzer's byte mutations the inputs are mutated field by field: positions, kinds, stack shapes, the
// square under the player, levels and the numbers, at the values where the game's rules change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "game/main.h"
#include "game/tiles.h"
#include "io/io.h"
#include "platform/backend_headless.h"
#include "platform/data_dir.h"
#include "platform/hw.h"

namespace {

enum { EXTRA_KEYS_MAX = 200 };

// Thrown when the keys are used up: it unwinds the game back to the target.
struct KeysEnded {};

// Title, the load question, slot 0.
const char *const LOAD_KEYS[] = {"SPACE", "Y", "0"};

// Once loaded: a step in place, the rating, a walk, every strike and spell, both surprise answers,
// both stairways, a castle refusal, a time-out, a junk key, and a quit taken back.
const char *const PLAY_KEYS[] = {"5", "E", "SPACE", "6", "4", "8", "2",   "9", "7", "3",       "1",
                                 "H", "B", "L",     "S", "1", "S", "2",   "S", "3", "TIMEOUT", "A",
                                 "R", "U", "D",     "N", "0", "X", "EXT", "Q", "N", "5"};

// Bytes behind the 932 of the record are not read by the load; here they choose further keys.
const char *const EXTRA_KEYS[] = {"0", "1", "2", "3", "4",     "5",     "6",         "7",       "8",
                                  "9", "H", "B", "L", "S",     "U",     "D",         "Y",       "N",
                                  "A", "R", "Q", "E", "SPACE", "ENTER", "BACKSPACE", "TIMEOUT", "EXT"};

static_assert(sizeof PLAY_KEYS / sizeof PLAY_KEYS[0] == 32 && sizeof EXTRA_KEYS / sizeof EXTRA_KEYS[0] == 27,
              "the keys the corpus was made for");

// Each step of the walk in turn: right, left, up, down, then the diagonals.
const char *const DIRECTIONS[] = {"6", "4", "8", "2", "9", "7", "3", "1"};
// Answers to whatever else asks for a key during the walk: fights, spells, surprise, stairways, castles.
const char *const ANSWERS[] = {"H", "B", "L", "S", "1", "U", "N",      "A",
                               "S", "2", "D", "R", "S", "3", "TIMEOUT"};

enum { WALK_STEPS_MAX = 40, KEYS_MAX = 1200 };

struct Walk {
    int direction = 0;
    int steps = 0;
    bool stepped = false;
    int x = 0, y = 0, scene_index = 0;
    size_t answers = 0;
};

struct Run {
    const uint8_t *extra = nullptr;
    size_t extra_count = 0;
    size_t key_index = 0;
    size_t keys = 0;
    Walk walk;
};

Run run;

// Whether the game waits for a move: the turn prompt stands on the message line.
bool at_turn_prompt() {
    char text[SCREEN_COLS + 1] = {};
    for (int x = 0; x < SCREEN_COLS; x++) {
        int glyph = 0;
        io_get(x, SCREEN_MESSAGE_ROW, nullptr, &glyph);
        text[x] = static_cast<char>(glyph & 255);
    }
    return std::strncmp(text, "Which direction", 15) == 0 || std::strncmp(text, "Safe on the path", 16) == 0;
}

// The next key of the walk, or null once every direction has been walked to its end.
const char *walk_key(const GameRecord *record) {
    Walk &walk = run.walk;
    if (!at_turn_prompt()) return ANSWERS[walk.answers++ % (sizeof ANSWERS / sizeof ANSWERS[0])];
    const SceneEntry *entry = &record->scenes[record->scene_index];
    bool barred =
        walk.stepped && entry->x == walk.x && entry->y == walk.y && record->scene_index == walk.scene_index;
    if (barred || walk.steps >= WALK_STEPS_MAX) {
        walk.direction++;
        walk.steps = 0;
    }
    if (walk.direction >= static_cast<int>(sizeof DIRECTIONS / sizeof DIRECTIONS[0])) return nullptr;
    walk.stepped = true;
    walk.x = entry->x;
    walk.y = entry->y;
    walk.scene_index = record->scene_index;
    walk.steps++;
    return DIRECTIONS[walk.direction];
}

// The headless keyboard's token source: the load keys, the walk, the play keys, then the extra ones.
const char *next_token() {
    if (run.keys++ >= KEYS_MAX) return nullptr;
    size_t load = sizeof LOAD_KEYS / sizeof LOAD_KEYS[0];
    if (run.key_index < load) return LOAD_KEYS[run.key_index++];
    // A refused slot brings the load question back: that is the end of this input.
    const GameRecord *record = game_live_record();
    if (!record) return nullptr;
    if (run.walk.direction >= 0) {
        if (const char *key = walk_key(record)) return key;
        run.walk.direction = -1;
    }
    size_t i = run.key_index++ - load;
    size_t play = sizeof PLAY_KEYS / sizeof PLAY_KEYS[0];
    if (i < play) return PLAY_KEYS[i];
    i -= play;
    if (i < run.extra_count) return EXTRA_KEYS[run.extra[i] % (sizeof EXTRA_KEYS / sizeof EXTRA_KEYS[0])];
    return nullptr;
}

void keys_ended() {
    throw KeysEnded();
}

char work_dir[] = "/tmp/durnak-fuzz-XXXXXX";

// The whole directory: a slot the played keys saved goes with it.
void remove_work_dir() {
    if (chdir("/") != 0) return;
    std::string command = std::string("rm -rf '") + work_dir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "fuzz_slot: could not remove %s\n", work_dir);
}

bool write_slot(const uint8_t *data, size_t size) {
    std::FILE *file = std::fopen("DURNAK0.DAT", "wb");
    if (!file) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// ---- Mutating the record field by field ----

struct Pick {
    uint32_t state;
    uint32_t next() { return state = state * 1103515245u + 12345u, state >> 8; }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    template <size_t N> int32_t of(const int32_t (&values)[N]) { return values[below(static_cast<int>(N))]; }
};

// Where the frame, the building walls and the grid's edge lie, and one step beyond each.
const int32_t COLUMNS[] = {-1, 0, 1, 2, 3, 4, 7, 20, 21, 22, 23, 24, 30, 37, 38, 39, 40};
const int32_t ROWS[] = {-1, 0, 1, 2, 8, 14, 15, 16, 17, 18, 19, 24, 27, 28};
// Where the rules of the numbers change: signs, the panel's widths, the spells' thresholds.
const int32_t NUMBERS[] = {0,         1,         -1,         6,         7,         20,        48,
                           49,        76,        77,         150,       1000,      5000,      99999999,
                           -99999999, 999999999, 1000000000, INT32_MAX, INT32_MIN, -999999999};

SceneEntry *some_entry(GameRecord *record, Pick *pick) {
    int top = record->scene_index >= 0 && record->scene_index < SCENE_STACK_SIZE - 1 ? record->scene_index + 1
                                                                                     : SCENE_STACK_SIZE - 1;
    return &record->scenes[pick->below(top + 1)];
}

// A scene of any kind, standing somewhere its kind may or may not allow.
SceneEntry some_scene(Pick *pick) {
    SceneEntry entry{};
    entry.kind = pick->below(6);
    entry.x = pick->below(2) ? pick->of(COLUMNS) : pick->below(40);
    entry.y = pick->below(2) ? pick->of(ROWS) : pick->below(18);
    entry.seed = static_cast<int32_t>(pick->next());
    entry.under_glyph = pick->below(2) ? GLYPH_BLANK : tile_glyph(pick->below(18));
    entry.under_colour = pick->below(8);
    return entry;
}

void mutate_stack(GameRecord *record, Pick *pick) {
    int &top = record->scene_index;
    bool valid_top = top >= 0 && top < SCENE_STACK_SIZE;
    switch (pick->below(5)) {
    case 0: top = pick->below(4) ? pick->below(8) : pick->below(SCENE_STACK_SIZE + 2) - 1; break;
    case 1: // a scene entered on top
        if (valid_top && top < SCENE_STACK_SIZE - 1) record->scenes[++top] = some_scene(pick);
        break;
    case 2: // the top one left
        if (valid_top && top > 0) top--;
        break;
    case 3: // one entry standing in for another
        *some_entry(record, pick) = *some_entry(record, pick);
        break;
    default: *some_entry(record, pick) = some_scene(pick); break;
    }
}

// A coordinate one step either way or kept; at the ends of the range it wraps, in unsigned arithmetic, as
// the extremes the mutator picks call for.
int32_t nudged(int32_t value, Pick *pick) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(pick->below(3)) - 1u);
}

void mutate_field(GameRecord *record, Pick *pick) {
    SceneEntry *entry = some_entry(record, pick);
    switch (pick->below(9)) {
    case 0: entry->x = pick->below(3) ? pick->of(COLUMNS) : nudged(entry->x, pick); break;
    case 1: entry->y = pick->below(3) ? pick->of(ROWS) : nudged(entry->y, pick); break;
    case 2: entry->kind = pick->below(8) - 1; break;
    case 3: mutate_stack(record, pick); break;
    case 4:
        entry->under_glyph = pick->below(4) ? tile_glyph(pick->below(19)) : pick->of(NUMBERS);
        entry->under_colour = pick->below(10) - 1;
        break;
    case 5:
        record->area_level = pick->below(10) - 1;
        record->amulet_stones = pick->below(9) - 1;
        record->amulet = pick->below(3);
        record->helm = pick->below(3);
        break;
    case 6: {
        int32_t *numbers[] = {&record->treasure,         &record->turns,       &record->exit_turn,
                              &record->combat_str,       &record->psi_str,     &record->stamina,
                              &record->monster.strength, &record->monster.psi, &record->monster_staggered};
        *numbers[pick->below(static_cast<int>(sizeof numbers / sizeof numbers[0]))] = pick->of(NUMBERS);
        break;
    }
    case 7: {
        const double reals[] = {0.2, 0.5, 1.0, 1.5, 2.0, 5.0, 8.0, 1000.0, 5000.0, 999999999.0};
        double *fields[] = {&record->psi_factor, &record->combat_factor, &record->experience, &record->reward,
                            &record->prowess};
        *fields[pick->below(5)] = reals[pick->below(static_cast<int>(sizeof reals / sizeof reals[0]))];
        break;
    }
    default: mutate_stack(record, pick); break;
    }
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

// One mutation in four is libFuzzer's own on the bytes; the others change one to three fields of a whole
// record, leaving the bytes behind it (the extra keys) as they are.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned int seed) {
    Pick pick = {seed};
    if (size < RECORD_SIZE || pick.below(4) == 0) return LLVMFuzzerMutate(data, size, max_size);
    GameRecord record;
    std::memcpy(&record, data, sizeof record);
    for (int n = pick.below(3); n >= 0; n--)
        mutate_field(&record, &pick);
    std::memcpy(data, &record, sizeof record);
    return size;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The slot lies in the current directory: a directory of the run's own.
    if (!mkdtemp(work_dir) || chdir(work_dir) != 0) {
        std::perror("fuzz_slot: work directory");
        std::abort();
    }
    std::atexit(remove_work_dir);
    const char *data_dir = std::getenv("DURNAK_DATA_DIR");
    if (!data_dir) {
        std::fprintf(stderr,
                     "fuzz_slot: set DURNAK_DATA_DIR to the directory of FONT.PCX and GRAPHICS.BIN\n");
        std::abort();
    }
    data_dir_use(data_dir);
    headless_set_pixels(true);
    // The exit text of every game that ends would bury libFuzzer's report.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!write_slot(data, size)) std::abort();
    run = Run();
    if (size > RECORD_SIZE) {
        run.extra = data + RECORD_SIZE;
        run.extra_count = size - RECORD_SIZE < EXTRA_KEYS_MAX ? size - RECORD_SIZE : EXTRA_KEYS_MAX;
    }
    headless_load_script("", nullptr);
    headless_reset_clocks(1);
    headless_set_token_source(next_token);
    headless_on_script_end(keys_ended);
    io_reset_grids();
    hw_select(&HEADLESS_BACKEND); // an io_fatal exits the process, which libFuzzer reports as a failure
    try {
        game_main();
    } catch (const KeysEnded &) {
    }
    return 0;
}
