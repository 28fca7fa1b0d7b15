// The exit statuses a script's or a recording's run ends with, beside the game's own (0, and 1 for an
// error): the runner, the replays of durnak and the page, and the tests that read them.
#pragma once

enum ExitStatus {
    EXIT_STATUS_REFUSED = 2,        // a bad argument, script or recording, or an output not written
    EXIT_STATUS_INPUT_ENDED = 3,    // the script or the recording ended while the game waited for a key
    EXIT_STATUS_REPLAY_DIVERGED = 4 // a replay went another way than its recording (a checkpoint)
};
