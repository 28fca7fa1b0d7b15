// The soak bot's walking: goals by scene kind and a breadth-first search over the map area.
#include "tests/soak/soak_walk.h"

#include "io/io.h"
#include "scenes/class.h"

namespace {

// Exits and boundaries stand in the way here although GOAL_EXIT looks for them, so the search
// tests for a goal first: a walk may end on such a square but never pass through it.
bool blocks(int glyph) {
    return glyph == TILE_TREE || glyph == TILE_WALL || glyph == TILE_EDGE || glyph == TILE_BOUNDARY ||
           glyph == TILE_EXIT;
}

// The key that steps by (dx, dy): 7 8 9 up, 4 6 beside, 1 2 3 down.
int step_key(int dx, int dy) {
    // Rows follow dy and columns dx, each shifted by one: (1, -1) reads keys[0][2], which is '9'.
    static const char keys[3][3] = {{'7', '8', '9'}, {'4', '5', '6'}, {'1', '2', '3'}};
    return keys[dy + 1][dx + 1];
}

} // namespace

// The limits are cumulative, so each goal's share is the gap to the limit before it: on the
// overland map r = 60 passes 30 and 55 and falls under 80, giving woods 25 draws in 100.
SoakGoal soak_pick_goal(int kind, int r) {
    switch (kind) {
    case KIND_OVERLAND:
        if (r < 30) return GOAL_TOWER;
        if (r < 55) return GOAL_SWAMP;
        if (r < 80) return GOAL_WOODS;
        if (r < 92) return GOAL_CASTLE;
        return GOAL_WANDER;
    case KIND_SWAMP:
    case KIND_WOODS:
        if (r < 65) return GOAL_DOOR;
        if (r < 90) return GOAL_EXIT;
        return GOAL_WANDER;
    case KIND_TOWER:
        if (r < 70) return GOAL_STAIRS;
        if (r < 85) return GOAL_TREASURE;
        if (r < 90) return GOAL_EXIT;
        return GOAL_WANDER;
    default:
        if (r < 55) return GOAL_TREASURE;
        if (r < 90) return GOAL_EXIT;
        return GOAL_WANDER;
    }
}

bool soak_is_goal(SoakGoal goal, int glyph) {
    switch (goal) {
    case GOAL_TOWER: return glyph == TILE_TOWER;
    case GOAL_SWAMP: return glyph == TILE_SWAMP;
    case GOAL_WOODS: return glyph == TILE_WOODS;
    case GOAL_CASTLE: return glyph == TILE_CASTLE;
    case GOAL_DOOR: return glyph == TILE_DOOR;
    case GOAL_TREASURE: return glyph == TILE_TREASURE;
    case GOAL_STAIRS: return glyph == TILE_STAIRS;
    case GOAL_EXIT: return glyph == TILE_EXIT || glyph == TILE_BOUNDARY;
    case GOAL_WANDER: return false;
    }
    return false;
}

SoakStep soak_step_toward(const Screen &screen, SoakGoal goal, int from_x, int from_y) {
    SoakStep step;
    if (goal == GOAL_WANDER) return step;
    static int glyph[SCREEN_COLS][SCREEN_MAP_ROWS];
    static int came_from[SCREEN_COLS][SCREEN_MAP_ROWS]; // square number, -1 while unreached
    // Both arrays are static and still hold the previous search, so every square is refilled
    // before the new one starts.
    for (int x = 0; x < SCREEN_COLS; x++)
        for (int y = 0; y < SCREEN_MAP_ROWS; y++) {
            glyph[x][y] = screen.glyph(x, y);
            came_from[x][y] = -1;
        }
    // A square's number packs both coordinates: dividing by SCREEN_MAP_ROWS gives x back, the
    // remainder gives y. The start must lie within the map, as it indexes came_from directly.
    const int start = from_x * SCREEN_MAP_ROWS + from_y;
    // Squares are marked in came_from before they are queued, so each enters at most once and the
    // queue never needs to wrap.
    int queue[SCREEN_COLS * SCREEN_MAP_ROWS];
    int head = 0, tail = 0;
    queue[tail++] = start;
    came_from[from_x][from_y] = start;
    while (head < tail) {
        int at = queue[head++];
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int x = at / SCREEN_MAP_ROWS + dx, y = at % SCREEN_MAP_ROWS + dy;
                if (x < 0 || y < 0 || x >= SCREEN_COLS || y >= SCREEN_MAP_ROWS || came_from[x][y] >= 0)
                    continue;
                bool goal_square = soak_is_goal(goal, glyph[x][y]);
                if (blocks(glyph[x][y]) && !goal_square) continue;
                came_from[x][y] = at;
                int square = x * SCREEN_MAP_ROWS + y;
                // Squares are reached in order of distance, with a diagonal counting as one step,
                // so the first goal found is a nearest one.
                if (!goal_square) {
                    queue[tail++] = square;
                    continue;
                }
                // Back along the way to the square next to the start.
                while (came_from[square / SCREEN_MAP_ROWS][square % SCREEN_MAP_ROWS] != start)
                    square = came_from[square / SCREEN_MAP_ROWS][square % SCREEN_MAP_ROWS];
                step.dx = square / SCREEN_MAP_ROWS - from_x;
                step.dy = square % SCREEN_MAP_ROWS - from_y;
                step.key = step_key(step.dx, step.dy);
                return step;
            }
    }
    // The queue ran dry without a goal; key stays 0, and turn_key drops its plan and sends a
    // random digit.
    return step;
}
