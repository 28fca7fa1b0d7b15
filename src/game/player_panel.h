// Where the status panel puts its values and how it formats them; the load check measures by these too.
#pragma once

enum {
    PANEL_NAME_ROW = 19,
    PANEL_MONSTER_ROW = 23,
    PANEL_VALUE_LEFT = 11,  // treasure, experience, turns
    PANEL_VALUE_RIGHT = 31, // combat, PSI, stamina; the monster's strengths
    PANEL_VALUE_ROOM = 9,   // up to the next label or the edge of the screen
    PANEL_MONSTER_NAME_ROOM = 20
};

#define PANEL_TREASURE_FORMAT "%-6ld"
#define PANEL_EXPERIENCE_FORMAT "%-6.0f"
#define PANEL_TURNS_FORMAT "%-4ld"
#define PANEL_STAT_FORMAT "%-6d"
#define PANEL_MONSTER_FORMAT "%-3d %-3d"
