// The player's past games in the page: the recordings web/recordings.js puts into a folder of the page's
// file system before the game starts, replayed here as durnak replays its own, and told to the page.
#pragma once

// Replays the recordings of the page's folder of past games, if it made one, tells the page each one's
// ending and the list with the best, and removes the folder. Call it before the live game is set up:
// the replays take over the game's state while they run.
void web_past_games_tell();
