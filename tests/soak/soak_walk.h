// The soak bot's walking: what to head for in each scene kind, and the first step of a shortest
// walk there, read off the map area of the screen.
#pragma once

#include "tests/screen.h"

enum SoakGoal {
    GOAL_WANDER,
    GOAL_TOWER,
    GOAL_SWAMP,
    GOAL_WOODS,
    GOAL_CASTLE,
    GOAL_DOOR,
    GOAL_TREASURE,
    GOAL_STAIRS,
    GOAL_EXIT
};

// A goal for a scene kind; percent (0-99) is the bot's random draw.
SoakGoal soak_pick_goal(int kind, int percent);

bool soak_is_goal(SoakGoal goal, int glyph);

struct SoakStep {
    int key = 0; // the movement key, 0 when no goal square can be reached
    int dx = 0, dy = 0;
};

// The first step of a shortest walk on the screen's map from (x, y) to the nearest goal square,
// around trees, walls and the frame; the goal square itself may be one that bars the way (an exit).
SoakStep soak_step_toward(const Screen &screen, SoakGoal goal, int x, int y);
