// The 80-bit extended format in integer arithmetic: conversions, comparisons, + - * / rounded to nearest
// even exactly as the x87 rounds them (masked exceptions, gradual underflow, its default NaN).
#include "game/ext_real.h"

#include <cstdio>
#include <cstring>

#include "game/ext_layout.h"

// Arithmetic settles NaN, infinite and zero operands first, so that only finite nonzero values are
// unpacked to normalised significands. The result is then worked out in 128 bits, with anything
// lost below them folded into the lowest bit, and soft_round128 or soft_from_parts rounds and
// packs it in a single step. Conversions from integers and denormal doubles use the same packing,
// while conversions to double and to text round for themselves. Comparisons read the encodings
// directly, without unpacking.
static const uint64_t DEFAULT_NAN = 0xc000000000000000ull; // the x87's "indefinite", negative

// A finite value unpacked: (-1)^negative * significand * 2^(exponent - 63), significand normalised
// (top bit set) unless the value is zero.
struct Unpacked {
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

static SoftExtended soft_make(bool negative, uint16_t exponent, uint64_t significand) {
    return SoftExtended(significand, static_cast<uint16_t>((negative ? SIGN_BIT : 0) | exponent));
}

static bool soft_is_inf(SoftExtended v) {
    // The shift discards the explicit leading bit, so the 63 fraction bits alone separate infinity
    // from NaN.
    return soft_biased(v) == EXP_MAX && (v.significand << 1) == 0;
}
bool soft_is_nan(SoftExtended v) {
    return soft_biased(v) == EXP_MAX && (v.significand << 1) != 0;
}
static bool soft_is_zero(SoftExtended v) {
    return soft_biased(v) != EXP_MAX && v.significand == 0;
}

static Unpacked soft_unpack(SoftExtended v) {
    Unpacked u{soft_negative(v), soft_biased(v) - EXP_BIAS, v.significand};
    if (soft_biased(v) == 0) u.exponent = 1 - EXP_BIAS; // denormals share the smallest exponent
    // Zero has no top bit to find, so the loop below would never end on it.
    if (u.significand == 0) return u;
    while ((u.significand & TOP_BIT) == 0) {
        u.significand <<= 1;
        u.exponent--;
    }
    return u;
}

// The lowest bit of rest must be set if anything nonzero was cut off below it, otherwise an
// inexact value could pass for an exact half and be rounded to even.
SoftExtended soft_from_parts(bool negative, int32_t exponent, uint64_t high, uint64_t rest) {
    int32_t biased = exponent + EXP_BIAS;
    if (biased <= 0) {
        // Below the normal range the significand is shifted right first, then rounded once.
        int shift = 1 - biased;
        bool sticky = rest != 0;
        if (shift < 64) {
            rest = high << (64 - shift); // its lowest bit is free for the sticky bit
            high >>= shift;
        } else {
            // From a shift of 64 on, nothing is left in high and its upper part becomes the rest.
            // At shift 70, for example, rest is high >> 6 and the six bits pushed out, high << 58,
            // count only as sticky. The separate cases also keep every shift count below 64, as
            // C++ requires for a 64-bit operand.
            uint64_t below = shift == 64 ? high : shift < 128 ? high >> (shift - 64) : 0;
            sticky = sticky || (shift > 64 && (shift >= 128 || (high << (128 - shift)) != 0));
            rest = below;
            high = 0;
        }
        if (sticky) rest |= 1;
        biased = 0;
    }
    if (soft_rounds_up(high, rest)) {
        high++;
        // Only a significand of all ones wraps to 0. The true value is then 2^64, which is the top
        // bit alone with the exponent one higher.
        if (high == 0) {
            high = TOP_BIT;
            biased++;
        } else if (biased == 0 && high == TOP_BIT) {
            biased = 1; // rounded up into the normal range
        }
    }
    // Tested after rounding, because the carry above can itself push the largest finite exponent
    // into infinity.
    if (biased >= EXP_MAX) return soft_make(negative, EXP_MAX, TOP_BIT);
    return soft_make(negative, static_cast<uint16_t>(biased), high);
}

// Rounds a 128-bit magnitude m * 2^(exponent - 127), m != 0.
static SoftExtended soft_round128(bool negative, int32_t exponent, u128 m) {
    while ((m >> 127) == 0) {
        m <<= 1;
        exponent--;
    }
    return soft_from_parts(negative, exponent, static_cast<uint64_t>(m >> 64), static_cast<uint64_t>(m));
}

// A NaN operand comes back quiet; of two, the one with the larger significand.
static SoftExtended soft_nan_of(SoftExtended a, SoftExtended b) {
    // Callers come here only with at least one NaN, so if a is not one, b is.
    SoftExtended pick = a;
    if (soft_is_nan(a) && soft_is_nan(b)) {
        if ((b.significand | DEFAULT_NAN) > (a.significand | DEFAULT_NAN)) pick = b;
    } else if (!soft_is_nan(a)) {
        pick = b;
    }
    pick.significand |= DEFAULT_NAN;
    return pick;
}

static SoftExtended soft_indefinite() {
    return soft_make(true, EXP_MAX, DEFAULT_NAN);
}

SoftExtended::SoftExtended(long long v) : significand(0), sign_exponent(0) {
    // soft_round128 shifts until the top bit is set and must not be given 0.
    if (v == 0) return;
    bool negative = v < 0;
    // Negating as unsigned keeps the most negative value, whose magnitude 2^63 does not fit a long
    // long, well defined. For v = 5 the next line passes 5 * 2^64 with exponent 63; 61 shifts
    // normalise it and leave exponent 2, that is 1.25 * 2^2.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    *this = soft_round128(negative, 63, static_cast<u128>(magnitude) << 64);
}

SoftExtended::SoftExtended(double v) : significand(0), sign_exponent(0) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bool negative = (bits >> 63) != 0;
    int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t fraction = bits & 0xfffffffffffffull;
    if (exponent == 0x7ff) {
        // A signalling NaN arrives quiet.
        *this = soft_make(negative, EXP_MAX, TOP_BIT | (fraction << 11) | (fraction != 0 ? DEFAULT_NAN : 0));
    } else if (exponent != 0) {
        *this = soft_make(negative, static_cast<uint16_t>(exponent - 1023 + EXP_BIAS),
                          TOP_BIT | (fraction << 11));
    } else if (fraction != 0) {
        // A denormal double, fraction * 2^-1074, is a normal extended value.
        *this = soft_round128(negative, 127 - 1074, fraction);
    } else {
        *this = soft_make(negative, 0, 0);
    }
}

SoftExtended::operator double() const {
    uint64_t bits = soft_negative(*this) ? 1ull << 63 : 0;
    const uint64_t infinity = 0x7ffull << 52, fraction_mask = 0xfffffffffffffull;
    if (soft_biased(*this) == EXP_MAX) {
        bits |= infinity;
        // The quiet bit is set and the top 52 fraction bits are kept, so the result stays a NaN
        // even when the fraction bits that survive are all zero.
        if (soft_is_nan(*this)) bits |= (1ull << 51) | ((significand << 1) >> 12);
    } else if (significand != 0) {
        Unpacked u = soft_unpack(*this);
        uint64_t kept, rest;
        bool sticky = false;
        if (u.exponent >= -1022) {
            // A normal double keeps 53 of the 64 bits; the 11 dropped ones move to the top of
            // rest, where half a unit is 2^63.
            kept = u.significand >> 11;
            rest = u.significand << 53;
        } else {
            // A denormal double counts in units of 2^-1074.
            int shift = -1011 - u.exponent;
            // For 2^-1074 the shift is 63 and kept becomes 1, the smallest denormal. For 2^-1075
            // it is 64: kept is 0 and rest exactly half, which goes to the even 0.
            kept = shift < 64 ? u.significand >> shift : 0;
            rest = shift < 64    ? u.significand << (64 - shift)
                   : shift == 64 ? u.significand
                   : shift < 128 ? u.significand >> (shift - 64)
                                 : 0;
            sticky = shift > 64 && (shift >= 128 || (u.significand << (128 - shift)) != 0);
        }
        if (sticky) rest |= 1;
        if (soft_rounds_up(kept, rest)) kept++;
        int32_t exponent = u.exponent;
        if (exponent < -1022) {
            bits |= kept; // rounding up to 2^52 lands exactly on the smallest normal
        } else {
            // Rounding up 53 ones gives 2^53, one bit too many, so the value is halved and the
            // exponent raised. This comes before the overflow test, so that a carry out of the
            // largest double gives infinity.
            if (kept == 1ull << 53) {
                kept >>= 1;
                exponent++;
            }
            bits |= exponent > 1023 ? infinity
                                    : static_cast<uint64_t>(exponent + 1023) << 52 | (kept & fraction_mask);
        }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

SoftExtended::operator long long() const {
    if (significand == 0 || soft_biased(*this) == EXP_MAX) return 0;
    Unpacked u = soft_unpack(*this);
    if (u.exponent < 0) return 0;
    // For 6.5 the exponent is 2 and the shift 61, which leaves 6. Exponent 63 is within range only
    // for -2^63, whose magnitude is the significand itself.
    uint64_t magnitude = u.exponent >= 63 ? u.significand : u.significand >> (63 - u.exponent);
    return u.negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

static SoftExtended soft_add(SoftExtended a, SoftExtended b, bool subtract) {
    if (soft_is_nan(a) || soft_is_nan(b)) return soft_nan_of(a, b);
    // Flipped only after the NaN test, so a NaN subtrahend is returned with its own sign.
    if (subtract) b.sign_exponent ^= SIGN_BIT;
    if (soft_is_inf(a) || soft_is_inf(b)) {
        if (soft_is_inf(a) && soft_is_inf(b) && soft_negative(a) != soft_negative(b))
            return soft_indefinite();
        return soft_is_inf(a) ? a : b;
    }
    if (soft_is_zero(a) && soft_is_zero(b)) return soft_make(soft_negative(a) && soft_negative(b), 0, 0);
    if (soft_is_zero(a) || soft_is_zero(b)) {
        // Packing the nonzero operand again is exact and gives an unnormalised encoding its
        // canonical form, which operator== and soft_magnitude rely on.
        Unpacked u = soft_unpack(soft_is_zero(a) ? b : a);
        return soft_from_parts(u.negative, u.exponent, u.significand, 0);
    }

    Unpacked x = soft_unpack(a), y = soft_unpack(b);
    // With the larger magnitude in x, the difference below cannot go negative and the result takes
    // the sign of x.
    if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
        Unpacked t = x;
        x = y;
        y = t;
    }
    // Bit 126 holds the leading bit, so a carry fits; the smaller operand's lost bits become a sticky bit.
    u128 mx = static_cast<u128>(x.significand) << 63;
    u128 my = static_cast<u128>(y.significand) << 63;
    int32_t distance = x.exponent - y.exponent;
    if (distance >= 127) {
        my = 1;
    } else if (distance > 0) {
        // Both magnitudes end in 63 zero bits, so bits are lost only from a distance of 64 on.
        // Subtraction then cancels at most one leading bit, which leaves the sticky bit far below
        // the rounding position.
        bool sticky = (my & ((static_cast<u128>(1) << distance) - 1)) != 0;
        my = (my >> distance) | (sticky ? 1 : 0);
    }
    u128 sum = x.negative == y.negative ? mx + my : mx - my;
    // Exact cancellation gives +0 whatever the operands' signs, and soft_round128 could not
    // normalise 0.
    if (sum == 0) return soft_make(false, 0, 0);
    return soft_round128(x.negative, x.exponent + 1, sum);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return soft_add(a, b, false);
}
SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return soft_add(a, b, true);
}
SoftExtended operator-(SoftExtended a) {
    // Flips the sign of zeros and NaNs too, so -(+0) is -0, whereas 0 - (+0) through soft_add is
    // +0.
    a.sign_exponent ^= SIGN_BIT;
    return a;
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    bool negative = soft_negative(a) != soft_negative(b);
    if (soft_is_nan(a) || soft_is_nan(b)) return soft_nan_of(a, b);
    if (soft_is_inf(a) || soft_is_inf(b)) {
        if (soft_is_zero(a) || soft_is_zero(b)) return soft_indefinite();
        return soft_make(negative, EXP_MAX, TOP_BIT);
    }
    if (soft_is_zero(a) || soft_is_zero(b)) return soft_make(negative, 0, 0);
    Unpacked x = soft_unpack(a), y = soft_unpack(b);
    // The product is exact and lies in [2^126, 2^128), so at most one normalising shift follows.
    // For 1.5 * 1.5 it is 2.25 * 2^126 with exponent 1, which reads as 1.125 * 2^1.
    u128 product = static_cast<u128>(x.significand) * y.significand;
    return soft_round128(negative, x.exponent + y.exponent + 1, product);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    bool negative = soft_negative(a) != soft_negative(b);
    if (soft_is_nan(a) || soft_is_nan(b)) return soft_nan_of(a, b);
    // The order of these tests matters: infinity over zero is settled here as infinity, and zero
    // over infinity on the next line as zero, before the test for a zero divisor.
    if (soft_is_inf(a)) return soft_is_inf(b) ? soft_indefinite() : soft_make(negative, EXP_MAX, TOP_BIT);
    if (soft_is_inf(b)) return soft_make(negative, 0, 0);
    if (soft_is_zero(b)) return soft_is_zero(a) ? soft_indefinite() : soft_make(negative, EXP_MAX, TOP_BIT);
    if (soft_is_zero(a)) return soft_make(negative, 0, 0);
    Unpacked x = soft_unpack(a), y = soft_unpack(b);
    // Two 64-bit steps of long division give 128 quotient bits and a remainder for the sticky bit.
    u128 numerator = static_cast<u128>(x.significand) << 64;
    u128 first = numerator / y.significand;
    u128 remainder = numerator % y.significand;
    u128 second = (remainder << 64) / y.significand;
    bool sticky = (remainder << 64) % y.significand != 0;
    int32_t exponent = x.exponent - y.exponent;
    uint64_t high, rest;
    // The ratio of two normalised significands lies between 1/2 and 2, so first has 65 bits when
    // x's is at least y's, and 64 otherwise. In the long case everything moves down one bit, and
    // the bit that falls off second joins the sticky bit. For 1/3 the short case applies: the
    // exponent goes from -1 to -2, giving 1.333... * 2^-2.
    if ((first >> 64) != 0) {
        high = static_cast<uint64_t>(first >> 1);
        rest = (static_cast<uint64_t>(first) << 63) | (static_cast<uint64_t>(second) >> 1) |
               ((second & 1) != 0 || sticky ? 1 : 0);
    } else {
        high = static_cast<uint64_t>(first);
        rest = static_cast<uint64_t>(second) | (sticky ? 1 : 0);
        exponent--;
    }
    return soft_from_parts(negative, exponent, high, rest);
}

// Canonical encodings order by magnitude as (exponent, significand).
static u128 soft_magnitude(SoftExtended v) {
    return static_cast<u128>(soft_biased(v)) << 64 | v.significand;
}

bool operator<(SoftExtended a, SoftExtended b) {
    // NaN is unordered: <= and >= in the header are built from < and ==, so they are false for it
    // as well, and != is true.
    if (soft_is_nan(a) || soft_is_nan(b)) return false;
    if (soft_is_zero(a) && soft_is_zero(b)) return false;
    // A negative zero counts as non-negative here, so it compares with other values exactly as +0
    // does.
    bool na = soft_negative(a) && !soft_is_zero(a), nb = soft_negative(b) && !soft_is_zero(b);
    if (na != nb) return na;
    return na ? soft_magnitude(a) > soft_magnitude(b) : soft_magnitude(a) < soft_magnitude(b);
}

bool operator==(SoftExtended a, SoftExtended b) {
    if (soft_is_nan(a) || soft_is_nan(b)) return false;
    if (soft_is_zero(a) && soft_is_zero(b)) return true;
    return a.sign_exponent == b.sign_exponent && a.significand == b.significand;
}

// The decimal digits of significand * 2^shift (shift >= 0), most significant first.
static int soft_decimal(uint64_t significand, int shift, char *digits, int room) {
    // Little-endian base-10^9 limbs, doubled shift times.
    enum { LIMBS = 560 };
    // The largest finite value, just under 2^16384, has 4933 digits and fills 549 limbs, so
    // neither this array nor the caller's 5000 characters run out.
    uint32_t limb[LIMBS];
    int used = 0;
    for (uint64_t m = significand; m != 0; m /= 1000000000u)
        limb[used++] = static_cast<uint32_t>(m % 1000000000u);
    // Doubled 29 bits at a time, so that a limb times 2^29 plus the carry stays within 64 bits.
    for (int done = 0; done < shift;) {
        int step = shift - done < 29 ? shift - done : 29;
        uint64_t carry = 0;
        for (int i = 0; i < used; i++) {
            uint64_t v = (static_cast<uint64_t>(limb[i]) << step) + carry;
            limb[i] = static_cast<uint32_t>(v % 1000000000u);
            carry = v / 1000000000u;
        }
        for (; carry != 0; carry /= 1000000000u)
            limb[used++] = static_cast<uint32_t>(carry % 1000000000u);
        done += step;
    }
    // Only the top limb is printed without padding; the others need their leading zeros. Limbs 5
    // and 12, lowest first, give 12000000005.
    int length = std::snprintf(digits, static_cast<size_t>(room), "%u", used ? limb[used - 1] : 0u);
    for (int i = used - 2; i >= 0 && length + 9 < room; i--)
        length += std::snprintf(digits + length, static_cast<size_t>(room - length), "%09u", limb[i]);
    return length;
}

void soft_whole_text(SoftExtended v, char *text, size_t size) {
    const char *sign = soft_negative(v) ? "-" : "";
    if (soft_is_nan(v)) {
        std::snprintf(text, size, "%snan", sign);
        return;
    }
    if (soft_is_inf(v)) {
        std::snprintf(text, size, "%sinf", sign);
        return;
    }
    Unpacked u = soft_unpack(v);
    uint64_t whole = 0;
    if (u.significand == 0 || u.exponent < -1) {
        // |v| < 1/2 rounds to 0.
    } else if (u.exponent < 63) {
        // Round the fraction away, half to even.
        int drop = 63 - u.exponent;
        // A drop of 64 means 1/2 <= |v| < 1, where the whole significand is fraction and a 64-bit
        // shift would be undefined. So 0.5 gives 0 and 0.75 gives 1, while 2.5 drops 62 bits and
        // stays at the even 2.
        whole = drop == 64 ? 0 : u.significand >> drop;
        uint64_t fraction = drop == 64 ? u.significand : u.significand << (64 - drop);
        if (soft_rounds_up(whole, fraction)) whole++;
    } else {
        // From 2^63 on there is no fraction bit left to round, but the value may exceed 64 bits,
        // so the digits are worked out in full.
        char digits[5000];
        soft_decimal(u.significand, u.exponent - 63, digits, sizeof digits);
        std::snprintf(text, size, "%s%s", sign, digits);
        return;
    }
    // The sign is printed even when the number rounds to zero, so -0.3 becomes "-0", as printf
    // writes it.
    std::snprintf(text, size, "%s%llu", sign, static_cast<unsigned long long>(whole));
}
