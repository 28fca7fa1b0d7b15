// Where the status panel puts its values and how it formats them; the load check measures by these too.
#pragma once

enum {
    PANEL_NAME_ROW = 19,
    PANEL_MONSTER_ROW = 23,
    PANEL_VALUE_LEFT = 11,  // treasure, experience, turns
    PANEL_VALUE_RIGHT = 31, // combat, PSI, stamina; the monster's strengths
    PANEL_VALUE_ROOM = 9,   // up to the next label or the edge of the screen
    PANEL_MONSTER_NAME_ROOM = 20,
    PANEL_STATS_ROW = 20,  // the first of the three rows of statistics
    PANEL_LABEL_RIGHT = 20 // the labels of combat, PSI, stamina and the monster's strengths
};

// The labels, on the rows from PANEL_STATS_ROW: treasure and combat, experience and PSI, turns and
// stamina; then the monster's strength and PSI on its row.
#define PANEL_LABEL_TREASURE "Treasure"
#define PANEL_LABEL_COMBAT "Combat Str"
#define PANEL_LABEL_EXPERIENCE "Experience"
#define PANEL_LABEL_PSI "PSI Str"
#define PANEL_LABEL_TURNS "Turns"
#define PANEL_LABEL_STAMINA "Stamina"
#define PANEL_LABEL_MONSTER "M Str = "

#define PANEL_TREASURE_FORMAT "%-6ld"
#define PANEL_EXPERIENCE_FORMAT "%-6.0f"
#define PANEL_TURNS_FORMAT "%-4ld"
#define PANEL_STAT_FORMAT "%-6d"
#define PANEL_MONSTER_FORMAT "%-3d %-3d"
