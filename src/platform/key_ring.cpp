// The key ring: one writer and one reader, each owning its count, so that neither needs a lock.
#include "platform/key_ring.h"

void key_ring_push(KeyRing *ring, int key) {
    unsigned head = ring->head.load(std::memory_order_relaxed);
    if (key == 0 || head - ring->tail.load(std::memory_order_acquire) >= KEY_RING_SIZE) return;
    ring->keys[head % KEY_RING_SIZE] = key;
    ring->head.store(head + 1, std::memory_order_release);
}

int key_ring_take(KeyRing *ring) {
    unsigned tail = ring->tail.load(std::memory_order_relaxed);
    if (tail == ring->head.load(std::memory_order_acquire)) return 0;
    int key = ring->keys[tail % KEY_RING_SIZE];
    ring->tail.store(tail + 1, std::memory_order_release);
    return key;
}

bool key_ring_waiting(const KeyRing *ring) {
    return ring->tail.load(std::memory_order_relaxed) != ring->head.load(std::memory_order_acquire);
}
