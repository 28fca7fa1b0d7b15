// The keys a window has taken from its library and the game has not read yet: a ring of KEY_RING_SIZE,
// written by one thread (the library's input thread, or the game's own) and read by the game's.
#pragma once

#include <atomic>

enum { KEY_RING_SIZE = 64 }; // as many keys as Allegro's own buffer holds

struct KeyRing {
    int keys[KEY_RING_SIZE];
    // Counts of the keys put in and taken out; they wrap around together.
    std::atomic<unsigned> head{0}, tail{0};
};

// Puts a key in, last; a full ring drops it, and 0 (no key) is never put in.
void key_ring_push(KeyRing *ring, int key);
// The first key put in and not taken yet, or 0.
int key_ring_take(KeyRing *ring);
bool key_ring_waiting(const KeyRing *ring);
