// The bit layout of the 80-bit extended format, for the two files that work on its bits (ext_real.cpp
// and ext_maths.cpp); the rest of the game sees only ExtReal.
#pragma once

#include <cstdint>

#include "game/ext_real.h"

typedef unsigned __int128 u128;

// The exponent's bias and its all-ones value (infinities and NaNs), and the sign: the top bit of
// sign_exponent.
enum { EXP_BIAS = 16383, EXP_MAX = 0x7fff, SIGN_BIT = 0x8000 };
// The explicit leading bit of a normal significand.
const uint64_t TOP_BIT = 0x8000000000000000ull;

inline bool soft_negative(SoftExtended v) {
    return (v.sign_exponent & SIGN_BIT) != 0;
}
inline int soft_biased(SoftExtended v) {
    return v.sign_exponent & EXP_MAX;
}

// The one rounding of the format, to nearest with halves to even: whether the bits kept go up by one
// unit, given the bits cut off below them (rest's top bit weighs half a unit, a lower one set says there
// is more).
inline bool soft_rounds_up(uint64_t kept, uint64_t rest) {
    return rest > TOP_BIT || (rest == TOP_BIT && (kept & 1) != 0);
}
