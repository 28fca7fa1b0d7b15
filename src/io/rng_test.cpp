// The generator's sequence is what makes saved worlds come back: check it against known draws.
#include "io/rng.h"

#include <gtest/gtest.h>

#include <vector>

static std::vector<int> draws_after(uint32_t seed, int n) {
    rng_srand(seed);
    std::vector<int> out;
    for (int i = 0; i < n; i++)
        out.push_back(rng_rand());
    return out;
}

TEST(Rng, KnownSequences) {
    // Worked out independently from the multiplier, the increment and bits 21-51 of the state.
    EXPECT_EQ(draws_after(1, 5), (std::vector<int>{262236772, 208042609, 800207362, 428428949, 47718728}));
    EXPECT_EQ(draws_after(12345, 3), (std::vector<int>{1055101097, 1250186417, 447582592}));
    EXPECT_EQ(draws_after(4294967295u, 3), (std::vector<int>{475528603, 273392216, 308439776}));
}

TEST(Rng, SeedZeroGivesZeroThenTheSequenceOfSeedOne) {
    std::vector<int> zero = draws_after(0, 4);
    std::vector<int> one = draws_after(1, 3);
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(std::vector<int>(zero.begin() + 1, zero.end()), one);
}

TEST(Rng, NegativeSeedCountsByItsBits) {
    EXPECT_EQ(draws_after(static_cast<uint32_t>(-1), 4), draws_after(4294967295u, 4));
    rng_srand(static_cast<uint32_t>(-1));
    EXPECT_EQ(rng_state(), 4294967295u) << "the high 32 bits of the state must be 0";
}

TEST(Rng, DrawsStayInRange) {
    rng_srand(0xdeadbeef);
    for (int i = 0; i < 100000; i++) {
        int r = rng_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 2147483647);
    }
}
