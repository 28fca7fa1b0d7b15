// Test support: what the game is waiting for, read off the screen as a player reads it (the question
// on the message line, or the screen of a prompt that has none); the soak bot and the autopilot
// answer by it.
#pragma once

#include "tests/screen.h"

enum Prompt {
    PROMPT_UNKNOWN,
    PROMPT_TITLE,
    PROMPT_LOAD,
    PROMPT_SLOT,
    PROMPT_NAME,
    PROMPT_CLASS,
    PROMPT_TURN,
    PROMPT_QUIT,
    PROMPT_RATING,
    PROMPT_CASTLE,
    PROMPT_STAIRS,
    PROMPT_SURPRISE,
    PROMPT_STRIKE,
    PROMPT_SPELL,
    PROMPT_DEATH,
    PROMPT_REVIVAL,
    PROMPT_COUNT
};

Prompt prompt_read(const Screen &screen);

// A short name for reports: "title", "turn", "strike" ...
const char *prompt_name(int prompt);
