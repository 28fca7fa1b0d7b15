// Test support for the extended reals: the x87's own bits of a long double as the software type.
#pragma once

#include <cstring>

#include "game/ext_real.h"

inline SoftExtended soft_of(long double v) {
    SoftExtended s;
    std::memcpy(&s.significand, &v, 8);
    std::memcpy(&s.sign_exponent, reinterpret_cast<const char *>(&v) + 8, 2);
    return s;
}
