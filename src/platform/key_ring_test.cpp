// The key ring: keys come out in the order they went in, a full ring drops what comes, no key (0) is
// never kept, and the counts wrap around without losing the order.
#include "platform/key_ring.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

TEST(KeyRing, KeepsTheOrderAndDropsWhatAFullRingCannotHold) {
    const unsigned starts[] = {0, UINT_MAX - 10};
    for (unsigned start : starts) {
        SCOPED_TRACE(testing::Message() << "counts from " << start);
        KeyRing ring;
        ring.head.store(start);
        ring.tail.store(start);
        EXPECT_FALSE(key_ring_waiting(&ring));
        EXPECT_EQ(key_ring_take(&ring), 0);
        key_ring_push(&ring, 0);
        EXPECT_FALSE(key_ring_waiting(&ring));
        for (int key = 1; key <= KEY_RING_SIZE + 5; key++)
            key_ring_push(&ring, key);
        for (int key = 1; key <= KEY_RING_SIZE; key++)
            ASSERT_EQ(key_ring_take(&ring), key);
        EXPECT_FALSE(key_ring_waiting(&ring));
        // Room again once keys are taken.
        key_ring_push(&ring, 300);
        EXPECT_TRUE(key_ring_waiting(&ring));
        EXPECT_EQ(key_ring_take(&ring), 300);
        EXPECT_EQ(key_ring_take(&ring), 0);
    }
}

// The library's input thread writes while the game's thread reads: every key kept arrives once, in
// order, whatever the timing.
TEST(KeyRing, OneWriterAndOneReaderAgreeAcrossThreads) {
    KeyRing ring;
    enum { KEYS = 20000 };
    std::thread writer([&ring] {
        for (int key = 1; key <= KEYS; key++) {
            // Waits for room rather than dropping, so that every key can be checked.
            while (ring.head.load() - ring.tail.load() >= KEY_RING_SIZE)
                std::this_thread::yield();
            key_ring_push(&ring, key);
        }
    });
    int expected = 1;
    while (expected <= KEYS) {
        int key = key_ring_take(&ring);
        if (key == 0) {
            std::this_thread::yield();
            continue;
        }
        if (key != expected) break;
        expected++;
    }
    writer.join();
    EXPECT_EQ(expected, KEYS + 1);
}

} // namespace
