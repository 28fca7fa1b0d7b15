// Test support: the autopilot. Before every key it reads the prompt and the map off the screen and the
// record from the game, and answers as a careful player would.
#include "tests/autopilot.h"

#include <algorithm>
#include <queue>
#include <set>
#include <utility>

#include "game/main.h"
#include "game/player.h"
#include "io/io.h"
#include "scenes/class.h"
#include "tests/prompt.h"
#include "tests/screen.h"

namespace {

enum { MAP_ROWS = SCREEN_MAP_ROWS, MAP_COLUMNS = SCREEN_COLS, UNKNOWN_PROMPT_LIMIT = 20 };
enum { TREASURE_LEVEL = 4, TOP_LEVEL = 7, GROUND_LEVEL = 2 };
const double THREAT_WORTH_A_BOLT = 8.0;

enum Want { WANT_LAIR, WANT_TOWER, WANT_TEMPLE, WANT_NOTHING };

struct Pilot {
    PilotOptions options;
    int keys = 0; // keys given, for the key limit
    int deaths = 0;
    int rated = 0;
    int invalid_records = 0;
    int unknown_prompts = 0;
    const char *spell = "1";                 // the answer ready for the spell menu
    std::set<std::pair<int, int>> dead_ends; // overland entrances whose door cannot be reached
    Screen screen;                           // as it stood when the game asked for this key
} pilot;

// A square of the map area; -1 off it.
int map_glyph(int x, int y) {
    return y < MAP_ROWS ? pilot.screen.glyph(x, y) : -1;
}

bool goals_held(const GameRecord &record) {
    const PilotGoal &goal = pilot.options.goal;
    return record.amulet >= goal.amulet && record.amulet_stones >= goal.amulet_stones &&
           record.helm >= goal.helm;
}

Want wanted(const GameRecord &record) {
    const PilotGoal &goal = pilot.options.goal;
    bool needs_amulet = goal.amulet || goal.amulet_stones || goal.helm;
    if (needs_amulet && record.amulet == 0) return WANT_LAIR;
    if (record.amulet_stones < goal.amulet_stones || (goal.helm && record.amulet_stones < 6))
        return WANT_TOWER;
    if (goal.helm && record.helm == 0) return WANT_TEMPLE;
    return WANT_NOTHING;
}

// The floor on which the next stone can be found: treasure lies from level 4 up, and a stone fits only
// on a floor whose level is above the number already fitted.
int stone_level(const GameRecord &record) {
    return std::min<int>(TOP_LEVEL, std::max<int>(TREASURE_LEVEL, record.amulet_stones + 1));
}

bool is_exit_tile(int glyph) {
    return glyph == TILE_EDGE || glyph == TILE_BOUNDARY || glyph == TILE_EXIT;
}

// The cost of stepping onto a square on the way somewhere else; -1 where the walk must not go.
int step_cost(int glyph) {
    switch (glyph) {
    case TILE_PATH_UP:
    case TILE_PATH_DOWN: return 1; // no monster is ever met on the path
    case GLYPH_BLANK:
    case TILE_MARSH:
    case TILE_CASTLE: return 3;
    case TILE_WATER: return 30; // it costs stamina as well as the encounter roll
    default: return -1;         // walls, trees, frames, and squares that would start something
    }
}

// What a walk heads for: the glyph of the square, or any square by which the scene can be left.
const int TARGET_EXIT = -2;

bool is_target(int target, int glyph) {
    return target == TARGET_EXIT ? is_exit_tile(glyph) : glyph == target;
}

bool usable_target(int target, int glyph, int x, int y, const GameRecord &record) {
    if (!is_target(target, glyph)) return false;
    // An entrance already found to lead nowhere is passed over.
    return record.scene_index != 0 || pilot.dead_ends.count({x, y}) == 0;
}

// The first step of the cheapest walk to a target square, as (dx, dy); false when none can be reached.
bool first_step(const GameRecord &record, int target, int *dx, int *dy) {
    const SceneEntry &here = record.scenes[record.scene_index];
    const int unreached = 1 << 30;
    std::vector<int> cost(MAP_COLUMNS * MAP_ROWS, unreached), first(MAP_COLUMNS * MAP_ROWS, -1);
    using Item = std::pair<int, int>; // cost, square
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    int start = here.y * MAP_COLUMNS + here.x;
    cost[start] = 0;
    queue.push({0, start});
    while (!queue.empty()) {
        auto [c, square] = queue.top();
        queue.pop();
        if (c > cost[square]) continue;
        int x = square % MAP_COLUMNS, y = square / MAP_COLUMNS;
        if (square != start && usable_target(target, map_glyph(x, y), x, y, record)) {
            int step = first[square];
            *dx = step % MAP_COLUMNS - here.x;
            *dy = step / MAP_COLUMNS - here.y;
            return true;
        }
        if (square != start && step_cost(map_glyph(x, y)) < 0) continue; // a target square ends a walk
        for (int ny = y - 1; ny <= y + 1; ny++)
            for (int nx = x - 1; nx <= x + 1; nx++) {
                int glyph = map_glyph(nx, ny);
                if (glyph < 0 || (nx == x && ny == y)) continue;
                bool goal = usable_target(target, glyph, nx, ny, record);
                int step = goal ? 1 : step_cost(glyph);
                if (step < 0) continue;
                int next = ny * MAP_COLUMNS + nx;
                if (c + step < cost[next]) {
                    cost[next] = c + step;
                    first[next] = square == start ? next : first[square];
                    queue.push({cost[next], next});
                }
            }
    }
    return false;
}

const char *direction_key(int dx, int dy) {
    static const char *const keys[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    return keys[dy + 1][dx + 1];
}

// Where to walk in the current scene.
int walk_target(const GameRecord &record, Want want) {
    const SceneEntry &here = record.scenes[record.scene_index];
    switch (here.kind) {
    case KIND_OVERLAND: return want == WANT_LAIR ? TILE_SWAMP : want == WANT_TEMPLE ? TILE_WOODS : TILE_TOWER;
    case KIND_SWAMP: return want == WANT_LAIR ? TILE_DOOR : TARGET_EXIT;
    case KIND_WOODS: return want == WANT_TEMPLE ? TILE_DOOR : TARGET_EXIT;
    case KIND_LAIR: return want == WANT_LAIR ? TILE_TREASURE : TARGET_EXIT;
    case KIND_TEMPLE: return want == WANT_TEMPLE ? TILE_TREASURE : TARGET_EXIT;
    default: break;
    }
    if (want != WANT_TOWER) return record.area_level > GROUND_LEVEL ? TILE_STAIRS : TARGET_EXIT;
    if (record.area_level < stone_level(record)) return TILE_STAIRS;
    return TILE_TREASURE;
}

const char *move_key(const GameRecord &record) {
    Want want = wanted(record);
    const SceneEntry &here = record.scenes[record.scene_index];
    int target = walk_target(record, want);
    // Standing on what is sought: passing a turn in place arrives on it again.
    if (target != TARGET_EXIT && here.under_glyph == target &&
        (record.scene_index != 0 || !pilot.dead_ends.count({here.x, here.y})))
        return "5";
    int dx = 0, dy = 0;
    bool found = first_step(record, target, &dx, &dy);
    if (!found && target == TILE_TREASURE && here.kind == KIND_TOWER)
        found = first_step(record, TILE_STAIRS, &dx, &dy);
    if (!found && target == TILE_TREASURE) found = first_step(record, TARGET_EXIT, &dx, &dy);
    if (!found && target == TILE_DOOR) {
        // This woods or swamp hides its door: try the other entrances.
        pilot.dead_ends.insert(
            {record.scenes[record.scene_index - 1].x, record.scenes[record.scene_index - 1].y});
        found = first_step(record, TARGET_EXIT, &dx, &dy);
    }
    if (!found && here.kind == KIND_OVERLAND && !pilot.dead_ends.empty()) {
        pilot.dead_ends.clear(); // every entrance has been tried: try them all again
        found = first_step(record, target, &dx, &dy);
    }
    if (!found) return "5";
    // The first moves after entering cannot leave: wait in place rather than run into the exit.
    if (is_exit_tile(map_glyph(here.x + dx, here.y + dy)) && record.turns <= record.exit_turn &&
        step_cost(here.under_glyph) >= 0)
        return "5";
    return direction_key(dx, dy);
}

const char *stairs_key(const GameRecord &record) {
    int level = record.area_level;
    if (wanted(record) != WANT_TOWER) return level > GROUND_LEVEL ? "D" : "U";
    int wanted_level = stone_level(record);
    if (level < wanted_level) return "U";
    if (level == TOP_LEVEL || level > wanted_level) return "D";
    return "U";
}

// About what the monster's next attack takes from the player's stamina, on average.
double monster_threat(const GameRecord &record) {
    const MonsterRecord &monster = record.monster;
    double strike = (monster.strength * 37.5 - record.combat_str * 10.0 - record.prowess) / 100.0;
    double bolt = 0.75 * (monster.psi * 90.0 - record.psi_str - record.prowess) / 100.0;
    return std::max(monster.strength > 0 ? strike : 0.0, monster.psi > 6 ? bolt : 0.0);
}

const char *strike_key(const GameRecord &record) {
    int strength = record.monster.strength, stamina = record.stamina;
    bool bolt = record.psi_str >= 77 && record.experience >= 5000 && stamina > 25;
    // A dangerous monster is worth the energy bolt's cost; it rarely survives it.
    if (bolt && monster_threat(record) > THREAT_WORTH_A_BOLT) {
        pilot.spell = "3";
        return "S";
    }
    // A strike with the last point of stamina, or a spell with too few, is death: let the turn go.
    if (stamina <= 1 || (strength <= 0 && stamina <= 5)) return "X";
    if (strength > 0) return "H"; // the head: half the strikes hit, twice as hard
    // The sword avails nought against a monster without strength: the cheapest spell.
    pilot.spell = "1";
    return "S";
}

const char *next_key() {
    const GameRecord *live = game_live_record();
    pilot.screen = Screen::live();
    if (!live) return nullptr;
    const GameRecord &record = *live;
    switch (prompt_read(pilot.screen)) {
    case PROMPT_STRIKE: return strike_key(record);
    case PROMPT_SPELL: return pilot.spell;
    case PROMPT_SURPRISE: return "R"; // a fight not fought costs nothing
    case PROMPT_STAIRS: return stairs_key(record);
    case PROMPT_CASTLE: return "N";
    case PROMPT_QUIT: return "Y";
    case PROMPT_REVIVAL:
    case PROMPT_DEATH:
        pilot.deaths++;
        return nullptr; // with the goals lost or the game over there is nothing left to play for
    case PROMPT_RATING:
        pilot.rated = goals_held(record);
        return nullptr; // the rating stays on the screen the outputs describe
    case PROMPT_TURN:
        if (!player_record_is_valid(&record)) pilot.invalid_records++;
        return goals_held(record) ? "E" : move_key(record);
    default: break;
    }
    if (++pilot.unknown_prompts > UNKNOWN_PROMPT_LIMIT) return nullptr;
    return "ENTER";
}

const char *pilot_token() {
    if (pilot.keys >= pilot.options.key_limit) return nullptr;
    const char *key = next_key();
    if (key) pilot.keys++;
    return key;
}

std::vector<int> pilot_notes() {
    return {pilot.deaths, pilot.rated, pilot.invalid_records};
}

} // namespace

PilotRun pilot_play(const GameDir &dir, const std::string &script, uint32_t clock,
                    const PilotOptions &options) {
    pilot = Pilot();
    pilot.options = options;
    PilotRun run;
    run.game = play_in_process(dir, script, clock, pilot_token, pilot_notes);
    const std::vector<int> &notes = run.game.notes;
    if (notes.size() == 3) {
        run.deaths = notes[0];
        run.rated = notes[1] != 0;
        run.invalid_records = notes[2];
    }
    return run;
}
