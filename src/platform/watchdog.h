// A thread of its own that ends the game when the game's own thread cannot, stuck inside a graphics
// library that waits for a window manager or a display that does not answer. A stop asked for (a stop
// signal, the close button) is given half a second to end the game as usual; then the watchdog ends
// it with the same status, 128 + the signal. A call into the library marked as bounded that is not
// over in its time ends the game with status 1 and a message.
#pragma once

// Starts the thread once and watches (later calls, after watchdog_stop too, watch again with the same
// thread); false when it cannot be started. Started while the game's thread blocks the stop signals
// (as it does while a library starts its threads), it reads those that come meanwhile, so that a
// library that never answers cannot keep a stop from ending the game.
bool watchdog_start();

// Stops watching, for a back end that has declined and hands the game over to another.
void watchdog_stop();

// The calling thread goes into a library call that must be over within bound_ms; else the game ends
// with status 1 after `message` (whole lines, kept unchanged by the caller until watchdog_unbound).
void watchdog_bound(int bound_ms, const char *message);
void watchdog_unbound();
