// durnak's run: games one after another in the same window or terminal, each ended by its summary.
#pragma once

#include <cstdint>

struct DurnakSession {
    bool seed_given = false; // --seed: every game starts again from seed, the same world
    uint32_t seed = 0;
    bool replay = false; // the first game is a recording's replay (durnak --replay)
};

// Plays on the selected back end, its first game's recording or replay already begun: after each game
// its summary asks "Play again? Y/N"; Y plays a new game, recorded afresh, and N or ESC ends the run
// with the farewell lines. Returns the exit status.
int durnak_session(const DurnakSession &session);
