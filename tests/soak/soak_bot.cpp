// The soak bot: reads the prompt off the screen, picks a sensible key (walking toward entrances,
// stairs, doors and treasure), and checks the game record before every key it hands over to the
// headless keyboard as a token of the runner.
#include "tests/soak/soak_bot.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "game/main.h"
#include "game/player.h"
#include "io/io.h"
#include "platform/backend_headless.h"
#include "platform/hw.h"
#include "platform/pixels.h"
#include "scenes/class.h"
#include "tests/prompt.h"
#include "tests/screen.h"
#include "tests/soak/soak_walk.h"

uint64_t soak_mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// Tokens that are no key: an extended key (its two codes give 0) and a wait that runs out.
enum { TOKEN_EXT = -1, TOKEN_TIMEOUT = -2 };

enum { UNKNOWN_LIMIT = 40, PLAN_TURNS = 80, LOW_STAMINA = 70 };

// Its own generator, so that the bot's choices never disturb the game's.
struct BotRandom {
    uint64_t state = 1;
    uint64_t next() {
        uint64_t z = soak_mix(state);
        state += 0x9E3779B97F4A7C15ull;
        return z;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

struct Bot {
    SoakGame game;
    BotRandom random;
    long key_index = 0; // keys handed over in this game
    int prompt = PROMPT_UNKNOWN;
    int unknown_run = 0;
    int load_tries = 0;
    bool new_character = false;
    bool started = false; // the first turn prompt has been seen
    int32_t turns_at_start = 0;
    bool castle_leaving = false;
    bool keep_script = false;
    std::string script;
    // The walking plan, kept while the player stays in the same scene.
    SoakGoal goal = GOAL_WANDER;
    int plan_index = -1, plan_kind = -1, plan_seed = 0, plan_turns = 0;
    // The help: its own generator, so that opening it or not leaves the bot's choices as they are; the
    // tokens still to hand over for it, and whether the bot's own key at this prompt is still to come.
    BotRandom help_random;
    std::deque<int> help_tokens;
    bool help_pending_key = false;
    long helps_opened = 0;
    uint64_t trace = 0;
};

Bot bot;
SoakCounts counts;
void (*turn_prompt_handler)(int kind, int tower_floor) = nullptr;

// The screen with each tile as a letter of its own: edge, castle, paths, woods, tower, player,
// stairs, door, swamp, tree, wall, marsh, exit, water, treasure, boundary, player in water.
void dump_screen() {
    static const char tiles[] = "+C/\\WT@SDMt#,X~$=@";
    const Screen screen = Screen::live();
    for (int row = 0; row < SCREEN_ROWS; row++) {
        std::string text = screen.row(row);
        for (int x = 0; x < SCREEN_COLS; x++) {
            int n = (screen.glyph(x, row) & 255) - 224;
            if (n >= 0 && n < 18) text[x] = tiles[n];
        }
        std::fprintf(stderr, "  |%s|\n", text.c_str());
    }
}

void dump_record(const GameRecord *r) {
    std::fprintf(stderr,
                 "  scene_index %d, game_over %d, in_combat %d, area_level %d, turns %d, exit_turn %d\n",
                 r->scene_index, r->game_over, r->in_combat, r->area_level, r->turns, r->exit_turn);
    int top = r->scene_index >= 0 && r->scene_index < SCENE_STACK_SIZE ? r->scene_index : 0;
    for (int i = 0; i <= top; i++) {
        const SceneEntry &e = r->scenes[i];
        std::fprintf(stderr, "  scene %d: x %d y %d kind %d seed %d under %d/%d\n", i, e.x, e.y, e.kind,
                     e.seed, e.under_glyph, e.under_colour);
    }
    std::fprintf(stderr,
                 "  combat_str %d psi_str %d stamina %d treasure %d experience %g reward %g prowess %g\n",
                 r->combat_str, r->psi_str, r->stamina, r->treasure, r->experience, r->reward, r->prowess);
    std::fprintf(stderr, "  amulet %d stones %d helm %d monster %.20s %d/%d\n", r->amulet, r->amulet_stones,
                 r->helm, r->monster.name, r->monster.strength, r->monster.psi);
}

[[noreturn]] void bot_fail(const char *why) {
    std::fflush(stdout);
    std::fprintf(stderr, "soak: FAILED: %s\n  at %s\n", why, soak_position().c_str());
    const GameRecord *live = game_live_record();
    if (live) dump_record(live);
    dump_screen();
    std::fflush(stderr);
    std::_Exit(2);
}

// Between turns the record must be one that a load would accept; a fight and the end of the game
// are the only states that a saved record never holds.
void check_record(const Screen &screen) {
    const GameRecord *live = game_live_record();
    if (!live) return;
    if (live->in_combat != 0 && live->in_combat != 1) bot_fail("in_combat is neither 0 nor 1");
    if (live->game_over != 0 && live->game_over != 1) bot_fail("game_over is neither 0 nor 1");
    GameRecord copy = *live;
    copy.in_combat = 0;
    copy.game_over = 0;
    if (!player_record_is_valid(&copy)) bot_fail("the record fails the load-time check");
    if (bot.prompt != PROMPT_TURN) return;
    if (live->in_combat != 0) bot_fail("a fight is still marked at the turn prompt");
    const SceneEntry &entry = live->scenes[live->scene_index];
    int shown = screen.glyph(entry.x, entry.y);
    if (shown != TILE_PLAYER && shown != TILE_PLAYER_WATER) bot_fail("the player is not drawn on its square");
    if ((shown == TILE_PLAYER_WATER) != (entry.under_glyph == TILE_WATER))
        bot_fail("the player's tile does not match the water under it");
}

int random_junk() {
    switch (bot.random.below(12)) {
    case 0: return TOKEN_EXT;
    case 1: return TOKEN_TIMEOUT;
    case 2: return 13;
    case 3: return 8;
    case 4: return 27;
    case 5: return ' ';
    case 6: return HW_KEY_UP + bot.random.below(8); // the cursor keys, moves at the turn prompt only
    case 7: return 'a' + bot.random.below(26);      // lower case: arrives upper-cased
    default: return 33 + bot.random.below(94);
    }
}

int random_digit() {
    return '0' + bot.random.below(10);
}

int turn_key(const Screen &screen, const GameRecord *record) {
    if (bot.key_index >= bot.game.key_budget) return 'Q';
    int r = bot.random.below(100);
    if (r < 2) return 'E';
    if (r < 3) return 'Q';
    if (r < 6) return random_junk();
    if (r < 10) return random_digit();
    const SceneEntry &entry = record->scenes[record->scene_index];
    if (record->scene_index != bot.plan_index || entry.kind != bot.plan_kind || entry.seed != bot.plan_seed ||
        ++bot.plan_turns > PLAN_TURNS) {
        bot.plan_index = record->scene_index;
        bot.plan_kind = entry.kind;
        bot.plan_seed = entry.seed;
        bot.plan_turns = 0;
        bot.goal = soak_pick_goal(entry.kind, bot.random.below(100));
    }
    // A wounded player heads for a castle's rest, out of the scene first.
    SoakGoal goal = bot.goal;
    if (record->stamina < LOW_STAMINA) goal = entry.kind == KIND_OVERLAND ? GOAL_CASTLE : GOAL_EXIT;
    SoakStep step = soak_step_toward(screen, goal, entry.x, entry.y);
    if (step.key == 0) {
        // Reached, or out of reach: a new plan next turn, a random step now.
        bot.plan_index = -1;
        return random_digit();
    }
    // An exit bars the way for the first turns in a scene; wander meanwhile rather than pay for it.
    int ahead = screen.glyph(entry.x + step.dx, entry.y + step.dy);
    if (soak_is_goal(GOAL_EXIT, ahead) && record->turns <= record->exit_turn) return random_digit();
    return step.key;
}

int name_key() {
    int r = bot.random.below(100);
    if (r < 15) return 13;
    if (r < 22) return 8;
    if (r < 28) return random_junk();
    return (bot.random.chance(50) ? 'a' : 'A') + bot.random.below(26);
}

int choose_key(const Screen &screen) {
    const GameRecord *record = game_live_record();
    bool over_budget = bot.key_index >= bot.game.key_budget;
    int r = bot.random.below(100);
    switch (bot.prompt) {
    case PROMPT_TITLE: return r < 85 ? ' ' : random_junk();
    case PROMPT_LOAD:
        if (r >= 90) return random_junk();
        if (bot.load_tries < 2 && r < 50) {
            bot.load_tries++;
            return 'Y';
        }
        return 'N';
    case PROMPT_SLOT:
        if (r < 8) return random_junk();
        // Few slots, so that loads find saved games; loads may also pick slot 5, which is refused.
        return '0' + bot.random.below(record ? 5 : 6);
    case PROMPT_NAME: return name_key();
    case PROMPT_CLASS: return r < 92 ? '1' + bot.random.below(5) : random_junk();
    case PROMPT_TURN: return turn_key(screen, record);
    case PROMPT_QUIT:
        if (over_budget) return 'Y';
        return r < 80 ? 'N' : random_junk();
    case PROMPT_RATING: return r < 50 ? ' ' : random_junk();
    case PROMPT_CASTLE: {
        int leave = over_budget ? 60 : bot.key_index > bot.game.key_budget / 3 ? 25 : 8;
        if (r < leave) {
            bot.castle_leaving = true;
            return 'Y';
        }
        return r < 95 ? 'N' : random_junk();
    }
    case PROMPT_STAIRS:
        if (r < 80) return 'U';
        return r < 96 ? 'D' : random_junk();
    case PROMPT_SURPRISE:
        // Flee the strong ones more often than not.
        if (record && (record->stamina < LOW_STAMINA || record->monster.strength > record->combat_str) &&
            r < 60)
            return 'R';
        if (r < 40) return 'A';
        if (r < 65) return 'R';
        return r < 85 ? TOKEN_TIMEOUT : random_junk();
    case PROMPT_STRIKE:
        // A sword avails nought against a monster without strength: mostly spells then.
        if (record && record->monster.strength <= 0 && r < 70) return 'S';
        if (r < 36) return 'H';
        if (r < 70) return 'B';
        if (r < 80) return 'L';
        if (r < 92) return 'S';
        return r < 96 ? TOKEN_TIMEOUT : random_junk();
    case PROMPT_SPELL:
        if (r < 35) return '1';
        if (r < 60) return '2';
        if (r < 85) return '3';
        return r < 93 ? TOKEN_TIMEOUT : random_junk();
    case PROMPT_DEATH:
    case PROMPT_REVIVAL: return r < 50 ? TOKEN_TIMEOUT : random_junk();
    default: return random_junk();
    }
}

void note_turn_prompt() {
    const GameRecord *record = game_live_record();
    if (!record) bot_fail("a turn prompt before any record exists");
    if (!bot.started) {
        bot.started = true;
        bot.turns_at_start = record->turns;
        if (!bot.new_character) counts.loads++;
    }
    const SceneEntry &entry = record->scenes[record->scene_index];
    counts.scene_turns[entry.kind]++;
    int floor = entry.kind == KIND_TOWER ? record->area_level - 1 : 0;
    if (floor >= 1 && floor < SOAK_FLOORS) counts.floors[floor]++;
    if (record->scene_index + 1 > counts.deepest_stack) counts.deepest_stack = record->scene_index + 1;
    if (turn_prompt_handler) turn_prompt_handler(entry.kind, floor);
}

// Whether the game waits without a time limit, where F1 opens the help.
bool prompt_is_untimed(int prompt) {
    switch (prompt) {
    case PROMPT_TITLE:
    case PROMPT_LOAD:
    case PROMPT_SLOT:
    case PROMPT_NAME:
    case PROMPT_CLASS:
    case PROMPT_TURN:
    case PROMPT_QUIT:
    case PROMPT_RATING:
    case PROMPT_CASTLE:
    case PROMPT_STAIRS: return true;
    default: return false;
    }
}

enum { HELP_CHANCE = 8 }; // percent of the prompts without a time limit

void trace_add(uint64_t value) {
    bot.trace = soak_mix(bot.trace ^ value);
}

void trace_picture() {
    const uint8_t *frame = pixels_frame();
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < PIXELS_W * PIXELS_H; i++)
        hash = (hash ^ frame[i]) * 1099511628211ull;
    trace_add(hash);
}

// F1, F2 or F3 (the help, the message log or the look), now and then a page or two more of it, tokens
// that are no key (the overlay waits on), and a closing key.
void queue_help_tokens() {
    BotRandom &random = bot.help_random;
    static const int overlay_keys[] = {HW_KEY_F1, HW_KEY_F2, HW_KEY_F3};
    int key = overlay_keys[random.below(3)];
    bot.help_tokens.push_back(key);
    for (int more = random.below(4) == 0 ? 1 + random.below(4) : 0; more > 0; more--)
        bot.help_tokens.push_back(key);
    if (random.chance(20)) bot.help_tokens.push_back(random.chance(50) ? TOKEN_EXT : TOKEN_TIMEOUT);
    static const int closers[] = {' ', 13, 27, 8, 'Y', 'N', 'Q', 'E', '5', HW_KEY_UP, HW_KEY_PGDN};
    int pick = random.below(static_cast<int>(sizeof closers / sizeof closers[0]) + 1);
    bot.help_tokens.push_back(
        pick < static_cast<int>(sizeof closers / sizeof closers[0]) ? closers[pick] : 33 + random.below(94));
    bot.helps_opened++;
}

// Before the bot's own key at a prompt without a time limit: whether the help opens there first.
// True when its tokens are queued; the bot's key follows them.
bool roll_help(int prompt) {
    if (bot.game.help == SOAK_HELP_NONE || !prompt_is_untimed(prompt)) return false;
    if (!bot.help_random.chance(HELP_CHANCE)) return false;
    // Chosen in both games, so that their generators stay in step.
    queue_help_tokens();
    if (bot.game.help == SOAK_HELP_OPEN) {
        bot.helps_opened++;
        return true;
    }
    bot.help_tokens.clear();
    if (bot.game.pictures) trace_picture();
    return false;
}

// The token of the runner's script for a key the bot chose.
const char *token_text(int key) {
    static const struct {
        int key;
        const char *name;
    } named[] = {{TOKEN_EXT, "EXT"},    {TOKEN_TIMEOUT, "TIMEOUT"}, {32, "SPACE"},
                 {13, "ENTER"},         {8, "BACKSPACE"},           {27, "ESC"},
                 {35, "HASH"},          {HW_KEY_UP, "UP"},          {HW_KEY_DOWN, "DOWN"},
                 {HW_KEY_LEFT, "LEFT"}, {HW_KEY_RIGHT, "RIGHT"},    {HW_KEY_HOME, "HOME"},
                 {HW_KEY_END, "END"},   {HW_KEY_PGUP, "PGUP"},      {HW_KEY_PGDN, "PGDN"},
                 {HW_KEY_F1, "F1"},     {HW_KEY_F2, "F2"},          {HW_KEY_F3, "F3"}};
    for (const auto &entry : named)
        if (entry.key == key) return entry.name;
    if (key < 33 || key > 126) bot_fail("the bot chose a key that has no token");
    static char single[2];
    single[0] = static_cast<char>(key);
    return single;
}

void keep_token(const char *token) {
    if (!bot.keep_script) return;
    bot.script += token;
    bot.script += bot.key_index % 20 == 0 ? '\n' : ' ';
}

const char *next_token() {
    if (!bot.help_tokens.empty()) {
        const char *token = token_text(bot.help_tokens.front());
        bot.help_tokens.pop_front();
        keep_token(token);
        return token;
    }
    const Screen screen = Screen::live();
    if (!bot.help_pending_key && roll_help(prompt_read(screen))) {
        bot.help_pending_key = true;
        return next_token();
    }
    // Back from the help: the picture must be as the twin game shows it without.
    if (bot.help_pending_key && bot.game.pictures) trace_picture();
    bot.help_pending_key = false;
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++)
            trace_add(static_cast<uint64_t>(screen.glyph(x, y)) << 8 |
                      static_cast<uint64_t>(screen.colour(x, y)));
    bot.prompt = prompt_read(screen);
    counts.prompts[bot.prompt]++;
    bot.unknown_run = bot.prompt == PROMPT_UNKNOWN ? bot.unknown_run + 1 : 0;
    if (bot.unknown_run > UNKNOWN_LIMIT) bot_fail("the game keeps waiting at a screen the bot does not know");
    if (bot.prompt == PROMPT_NAME) bot.new_character = true;
    check_record(screen);
    if (bot.prompt == PROMPT_TURN) note_turn_prompt();
    if (bot.key_index > static_cast<long>(bot.game.key_budget) + 2000) bot_fail("the game does not end");
    const char *token = token_text(choose_key(screen));
    bot.key_index++;
    counts.keys++;
    keep_token(token);
    return token;
}

} // namespace

const char *soak_end_name(int end) {
    static const char *const names[END_COUNT] = {"none", "death", "quit", "castle"};
    return end >= 0 && end < END_COUNT ? names[end] : "?";
}

void soak_begin_game(const SoakGame &game, bool keep_script) {
    bot = Bot();
    bot.game = game;
    bot.random.state = game.seed;
    bot.help_random.state = soak_mix(game.seed ^ 0x68656C70ull);
    bot.keep_script = keep_script;
    // No script: every key comes from the bot. Loading the empty one also clears the message list
    // the headless back end keeps, which would grow from game to game.
    headless_load_script("", nullptr);
    headless_set_token_source(next_token);
    headless_reset_clocks(game.seed_clock);
    io_reset_grids();
    hw_select(&HEADLESS_BACKEND);
}

SoakEnd soak_end_game() {
    bot.prompt = PROMPT_UNKNOWN;
    check_record(Screen::live());
    const GameRecord *record = game_live_record();
    if (!record) bot_fail("the game ended without a record");
    if (record->game_over != 1) bot_fail("the game ended but game_over is not set");
    SoakEnd end = END_QUIT;
    if (bot.castle_leaving && record->scene_index == 0) {
        end = END_CASTLE;
        counts.saves++;
    } else if (record->stamina <= 0) {
        end = END_DEATH;
    }
    if (!bot.started) bot_fail("the game ended before its first turn prompt");
    counts.turns += record->turns - bot.turns_at_start;
    counts.games++;
    counts.ends[end]++;
    return end;
}

const SoakCounts &soak_counts() {
    return counts;
}

std::string soak_script() {
    return bot.script;
}

bool soak_game_is_new() {
    return bot.new_character;
}

void soak_on_turn_prompt(void (*handler)(int kind, int tower_floor)) {
    turn_prompt_handler = handler;
}

uint64_t soak_trace() {
    return bot.trace;
}

long soak_helps_opened() {
    return bot.helps_opened;
}

std::string soak_position() {
    char text[240];
    std::snprintf(text, sizeof text,
                  "game %ld of --seed %llu (bot seed %llu, --clock %u), key %ld of the game, prompt %s",
                  bot.game.number, static_cast<unsigned long long>(bot.game.run_seed),
                  static_cast<unsigned long long>(bot.game.seed), bot.game.seed_clock, bot.key_index,
                  prompt_name(bot.prompt));
    return text;
}
