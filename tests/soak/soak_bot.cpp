// The soak bot: reads the prompt off the screen, picks a sensible key (walking toward entrances,
// stairs, doors and treasure), and checks the game record before every key it hands over.
#include "tests/soak/soak_bot.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/main.h"
#include "game/player.h"
#include "io/io.h"
#include "io/io_headless.h"
#include "scenes/class.h"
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

enum { MESSAGE_ROW = 24, TIMEOUT_JUMP_MS = 10000, UNKNOWN_LIMIT = 40, PLAN_TURNS = 80, LOW_STAMINA = 70 };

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
    bool token_ready = false;
    uint32_t clock_offset = 0;
    long key_index = 0; // keys handed over in this game
    int prompt = PROMPT_UNKNOWN;
    int unknown_run = 0;
    int load_tries = 0;
    bool new_character = false;
    bool started = false; // the first turn prompt has been seen
    int32_t turns_at_start = 0;
    bool castle_leaving = false;
    bool keep_script = false;
    bool script_valid = true;
    std::string script;
    // The walking plan, kept while the player stays in the same scene.
    SoakGoal goal = GOAL_WANDER;
    int plan_index = -1, plan_kind = -1, plan_seed = 0, plan_turns = 0;
};

Bot bot;
SoakCounts counts;
void (*turn_prompt_handler)(int kind, int tower_floor) = nullptr;

int glyph_at(int x, int y) {
    int glyph = 0;
    io_get(x, y, nullptr, &glyph);
    return glyph;
}

std::string row_text(int row) {
    std::string text;
    for (int x = 0; x < SCREEN_COLS; x++) {
        int g = glyph_at(x, row);
        text += (g >= 32 && g <= 125) ? static_cast<char>(g) : '?';
    }
    return text;
}

std::string message_text() {
    std::string text = row_text(MESSAGE_ROW);
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

bool starts_with(const std::string &text, const char *prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool row_holds(int row, const char *text) {
    return row_text(row).find(text) != std::string::npos;
}

int read_prompt() {
    static const struct {
        const char *text;
        int prompt;
    } by_message[] = {
        {"**** Strike Quickly ****", PROMPT_STRIKE},
        {"Which spell seek ye ?", PROMPT_SPELL},
        {"You have surprise... attack or retreat?", PROMPT_SURPRISE},
        {"Wilt thou leave the durnak ? (Y/N)", PROMPT_CASTLE},
        {"A stairway.... up or down ?", PROMPT_STAIRS},
        {"Are you sure you want to quit ?", PROMPT_QUIT},
        {"Enter a game slot 0-9", PROMPT_SLOT},
        {"Which direction.... ?", PROMPT_TURN},
        {"Safe on the path... which way ?", PROMPT_TURN},
        {"Your rating is now", PROMPT_RATING},
        {"Oh, what a frail shell", PROMPT_DEATH},
        {"Alarian's Amulet protects thy soul", PROMPT_REVIVAL},
    };
    std::string message = message_text();
    for (const auto &entry : by_message)
        if (starts_with(message, entry.text)) return entry.prompt;
    if (row_holds(14, "Do you want to Load a game ?")) return PROMPT_LOAD;
    if (row_holds(10, "Please select a character class")) return PROMPT_CLASS;
    if (row_holds(3, "Please enter a name for your character")) return PROMPT_NAME;
    if (row_holds(27, "Press SPACE to start")) return PROMPT_TITLE;
    return PROMPT_UNKNOWN;
}

// The screen with each tile as a letter of its own: edge, castle, paths, woods, tower, player,
// stairs, door, swamp, tree, wall, marsh, exit, water, treasure, boundary, player in water.
void dump_screen() {
    static const char tiles[] = "+C/\\WT@SDMt#,X~$=@";
    for (int row = 0; row < SCREEN_ROWS; row++) {
        std::string text = row_text(row);
        for (int x = 0; x < SCREEN_COLS; x++) {
            int n = (glyph_at(x, row) & 255) - 224;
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
void check_record() {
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
    int shown = glyph_at(entry.x, entry.y);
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
    case 6: return 128 + bot.random.below(128); // codes a real keyboard can send
    case 7: return 'a' + bot.random.below(26);  // lower case: arrives upper-cased
    default: return 33 + bot.random.below(94);
    }
}

int random_digit() {
    return '0' + bot.random.below(10);
}

int turn_key(const GameRecord *record) {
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
    SoakStep step = soak_step_toward(goal, entry.x, entry.y);
    if (step.key == 0) {
        // Reached, or out of reach: a new plan next turn, a random step now.
        bot.plan_index = -1;
        return random_digit();
    }
    // An exit bars the way for the first turns in a scene; wander meanwhile rather than pay for it.
    int ahead = glyph_at(entry.x + step.dx, entry.y + step.dy);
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

int choose_key() {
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
    case PROMPT_TURN: return turn_key(record);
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

void keep_token(int token) {
    if (!bot.keep_script) return;
    static const struct {
        int code;
        const char *name;
    } named[] = {{TOKEN_EXT, "EXT"}, {TOKEN_TIMEOUT, "TIMEOUT"}, {32, "SPACE"},
                 {13, "ENTER"},      {8, "BACKSPACE"},           {27, "ESC"},
                 {35, "HASH"}};
    for (const auto &entry : named)
        if (entry.code == token) {
            bot.script += entry.name;
            bot.script += bot.key_index % 20 == 0 ? '\n' : ' ';
            return;
        }
    if (token < 33 || token > 126) {
        bot.script_valid = false;
        return;
    }
    bot.script += static_cast<char>(token);
    bot.script += bot.key_index % 20 == 0 ? '\n' : ' ';
}

int next_token() {
    bot.prompt = read_prompt();
    counts.prompts[bot.prompt]++;
    bot.unknown_run = bot.prompt == PROMPT_UNKNOWN ? bot.unknown_run + 1 : 0;
    if (bot.unknown_run > UNKNOWN_LIMIT) bot_fail("the game keeps waiting at a screen the bot does not know");
    if (bot.prompt == PROMPT_NAME) bot.new_character = true;
    check_record();
    if (bot.prompt == PROMPT_TURN) note_turn_prompt();
    if (bot.key_index > static_cast<long>(bot.game.key_budget) + 2000) bot_fail("the game does not end");
    int token = choose_key();
    bot.key_index++;
    counts.keys++;
    keep_token(token);
    return token;
}

// The delivery rule of the headless runner: no key at the first poll after each key handed over.
int soak_poll_key() {
    if (!bot.token_ready) {
        bot.token_ready = true;
        return 0;
    }
    bot.token_ready = false;
    int token = next_token();
    if (token == TOKEN_TIMEOUT) {
        bot.clock_offset += TIMEOUT_JUMP_MS;
        return 0;
    }
    if (token == TOKEN_EXT) return 0;
    return std::toupper(token);
}

int32_t soak_clock() {
    uint32_t now = static_cast<uint32_t>(HEADLESS_BACKEND.clock()) + bot.clock_offset;
    return static_cast<int32_t>(now);
}

bool soak_init(bool may_decline) {
    return HEADLESS_BACKEND.init(may_decline);
}
void soak_term() {
    HEADLESS_BACKEND.term();
}
void soak_draw_cell(int x, int y, int colour, int glyph) {
    HEADLESS_BACKEND.draw_cell(x, y, colour, glyph);
}
uint32_t soak_seed_clock() {
    return HEADLESS_BACKEND.seed_clock();
}

} // namespace

const HwBackend SOAK_BACKEND = {
    soak_init,      soak_term,          soak_poll_key,   soak_clock,
    soak_draw_cell, hw_report_and_exit, soak_seed_clock, nullptr,
};

const char *soak_prompt_name(int prompt) {
    static const char *const names[PROMPT_COUNT] = {
        "unknown", "title",  "load",   "slot",     "name",   "class", "turn",  "quit",
        "rating",  "castle", "stairs", "surprise", "strike", "spell", "death", "revival"};
    return prompt >= 0 && prompt < PROMPT_COUNT ? names[prompt] : "?";
}

const char *soak_end_name(int end) {
    static const char *const names[END_COUNT] = {"none", "death", "quit", "castle"};
    return end >= 0 && end < END_COUNT ? names[end] : "?";
}

void soak_begin_game(const SoakGame &game, bool keep_script) {
    bot = Bot();
    bot.game = game;
    bot.random.state = game.seed;
    bot.keep_script = keep_script;
    // Clears the message list the headless back end keeps, which would grow from game to game.
    headless_load_script("", nullptr);
    headless_reset_clocks(game.seed_clock);
    io_reset_grids();
    hw_select(&SOAK_BACKEND);
}

SoakEnd soak_end_game() {
    bot.prompt = PROMPT_UNKNOWN;
    check_record();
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
    return bot.script_valid ? bot.script : std::string();
}

bool soak_game_is_new() {
    return bot.new_character;
}

void soak_on_turn_prompt(void (*handler)(int kind, int tower_floor)) {
    turn_prompt_handler = handler;
}

std::string soak_position() {
    char text[240];
    std::snprintf(text, sizeof text,
                  "game %ld of --seed %llu (bot seed %llu, --clock %u), key %ld of the game, prompt %s",
                  bot.game.number, static_cast<unsigned long long>(bot.game.run_seed),
                  static_cast<unsigned long long>(bot.game.seed), bot.game.seed_clock, bot.key_index,
                  soak_prompt_name(bot.prompt));
    return text;
}
