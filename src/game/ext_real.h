// The game's extended reals: the x87's 80-bit format (64-bit significand, round to nearest even) on every
// processor, so that a fight and a save give the same numbers on x86, ARM and in the browser.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The 80-bit format worked out with integer arithmetic, bit for bit what the x87 gives. Built everywhere,
// so that the tests on x86-64 can hold it against the hardware.
struct SoftExtended {
    uint64_t significand; // explicit leading bit, as the x87 stores it
    uint16_t sign_exponent;

    constexpr SoftExtended() : significand(0), sign_exponent(0) {}
    // The value of these bits.
    constexpr SoftExtended(uint64_t significand, uint16_t sign_exponent)
        : significand(significand), sign_exponent(sign_exponent) {}
    SoftExtended(int v) : SoftExtended(static_cast<long long>(v)) {}
    SoftExtended(long v) : SoftExtended(static_cast<long long>(v)) {}
    SoftExtended(long long v);
    SoftExtended(double v);
    explicit operator double() const;
    // Truncation toward zero; the value must lie inside the result's range, as for the built-in type.
    explicit operator int() const { return static_cast<int>(static_cast<long long>(*this)); }
    explicit operator long() const { return static_cast<long>(static_cast<long long>(*this)); }
    explicit operator long long() const;

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a);
    friend bool operator<(SoftExtended a, SoftExtended b);
    friend bool operator==(SoftExtended a, SoftExtended b);
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b < a || a == b; }
    friend bool operator!=(SoftExtended a, SoftExtended b) { return !(a == b); }
};

bool soft_is_nan(SoftExtended v);
// Rounds (-1)^negative * (high + rest / 2^64) * 2^(exponent - 63) to the format; high has its top bit set.
SoftExtended soft_from_parts(bool negative, int32_t exponent, uint64_t high, uint64_t rest);
// The text "%.0Lf" gives: the value rounded to a whole number, half to even.
void soft_whole_text(SoftExtended v, char *text, size_t size);
// What the x86-64 mathematics library gives for powl(level, exponent) and logl(x); see ext_maths.cpp.
SoftExtended soft_powl(SoftExtended x, SoftExtended y);
SoftExtended soft_logl(SoftExtended x);
// The double pow and log, correctly rounded.
double soft_pow(double x, double y);
double soft_log(double x);

// On x86-64 the hardware and its mathematics library are the reference; elsewhere (or built with
// DURNAK_SOFT_EXTENDED) the software. ext_pow and ext_log are powl and logl, real_pow and real_log the
// double pow and log the stat limits and the rating use, the same wherever the game runs.
#if defined(__x86_64__) && !defined(DURNAK_SOFT_EXTENDED)
using ExtReal = long double;
#define EXT_REAL_IS_HARDWARE 1
inline bool ext_is_nan(ExtReal v) {
    return std::isnan(v);
}
inline void ext_whole_text(ExtReal v, char *text, size_t size) {
    std::snprintf(text, size, "%.0Lf", v);
}
inline ExtReal ext_pow(ExtReal x, ExtReal y) {
    return powl(x, y);
}
inline ExtReal ext_log(ExtReal x) {
    return logl(x);
}
inline double real_pow(double x, double y) {
    return std::pow(x, y);
}
inline double real_log(double x) {
    return std::log(x);
}
#else
using ExtReal = SoftExtended;
#define EXT_REAL_IS_HARDWARE 0
inline bool ext_is_nan(ExtReal v) {
    return soft_is_nan(v);
}
inline void ext_whole_text(ExtReal v, char *text, size_t size) {
    soft_whole_text(v, text, size);
}
inline ExtReal ext_pow(ExtReal x, ExtReal y) {
    return soft_powl(x, y);
}
inline ExtReal ext_log(ExtReal x) {
    return soft_logl(x);
}
inline double real_pow(double x, double y) {
    return soft_pow(x, y);
}
inline double real_log(double x) {
    return soft_log(x);
}
#endif
