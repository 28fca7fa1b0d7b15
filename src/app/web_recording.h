// The page's recordings: each game recorded into the page's file system, where web/recordings.js keeps
// it in the page's storage; the page's arguments (?seed=N, a recording to watch).
#pragma once

// Reads the arguments the page gives (--seed N, --replay FILE) and makes the game about to be played
// either a recorded one or the replay of FILE; false, with why on standard error, for arguments that
// cannot be (the page then shows that the game could not start).
bool web_recording_begin(int argc, char **argv);
