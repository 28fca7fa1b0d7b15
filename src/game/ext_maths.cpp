// powl and logl as the x86-64 mathematics library gives them on the game's arguments, and the double pow
// and log; worked out with a 128-bit significand and rounded once.
//
// How the reference (glibc on x86-64) behaves on the game's domains, measured:
// - logl is the x87's fyl2x times the constant ln 2 rounded to 64 bits (fldln2), so its results lean
//   towards ln2_64 * log2 x rather than ln x: correctly rounded ln x differs in about one result in five.
//   ln2_64 * log2 x rounded to nearest agrees in about 98 in 100; the others lie within a twentieth of a
//   unit in the last place of a halfway point, where the instruction's own inner precision decides. The
//   game sees logl only through prowess, a double made from it, where such a difference shows for about
//   one experience value in 90,000 (ext_maths_test.cpp measures it; this is the one known gap).
// - powl(level, 0.2) and powl(level, 1.5) are not correctly rounded either (4 of the 64 the game can ask
//   for are a unit off), so those 64 are a table, which the tests hold against the library.
// - pow and log are within about half a unit in the double's last place; the correctly rounded results
//   here agree except where the exact result lies almost halfway between two doubles (about 7 in 10,000
//   results), which shows in the stat limits (truncated to whole numbers) only next to a whole number and
//   in the rating (rounded to one) only next to a half: sweeps there found no difference.
#include <cmath>

#include "game/ext_layout.h"
#include "game/ext_real.h"

// (-1)^negative * m * 2^(exponent - 127), m normalised (top bit set) or zero.
struct Wide {
    bool negative;
    int32_t exponent;
    u128 m;
};

static const u128 WIDE_TOP = static_cast<u128>(1) << 127;

static Wide wide_normal(bool negative, int32_t exponent, u128 m) {
    if (m == 0) return Wide{false, 0, 0};
    while ((m & WIDE_TOP) == 0) {
        m <<= 1;
        exponent--;
    }
    return Wide{negative, exponent, m};
}

static Wide wide_from_int(int64_t v) {
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return wide_normal(v < 0, 127, magnitude);
}

static Wide wide_from_soft(SoftExtended v) {
    int biased = soft_biased(v);
    int32_t exponent = (biased == 0 ? 1 : biased) - EXP_BIAS;
    return wide_normal(soft_negative(v), exponent + 64, v.significand);
}

// The top 128 bits of the product.
static Wide wide_mul(Wide a, Wide b) {
    if (a.m == 0 || b.m == 0) return Wide{false, 0, 0};
    uint64_t a1 = static_cast<uint64_t>(a.m >> 64), a0 = static_cast<uint64_t>(a.m);
    uint64_t b1 = static_cast<uint64_t>(b.m >> 64), b0 = static_cast<uint64_t>(b.m);
    u128 low = static_cast<u128>(a0) * b0;
    u128 mid1 = static_cast<u128>(a1) * b0, mid2 = static_cast<u128>(a0) * b1;
    u128 middle = (low >> 64) + static_cast<uint64_t>(mid1) + static_cast<uint64_t>(mid2);
    u128 high = static_cast<u128>(a1) * b1 + (mid1 >> 64) + (mid2 >> 64) + (middle >> 64);
    return wide_normal(a.negative != b.negative, a.exponent + b.exponent + 1, high);
}

static Wide wide_negate(Wide a) {
    a.negative = !a.negative;
    return a;
}

static Wide wide_add(Wide a, Wide b) {
    if (a.m == 0) return b;
    if (b.m == 0) return a;
    if (b.exponent > a.exponent || (b.exponent == a.exponent && b.m > a.m)) {
        Wide t = a;
        a = b;
        b = t;
    }
    int32_t distance = a.exponent - b.exponent;
    u128 small = distance >= 128 ? 0 : b.m >> distance;
    if (a.negative != b.negative) return wide_normal(a.negative, a.exponent, a.m - small);
    u128 half_sum = (a.m >> 1) + (small >> 1) + (a.m & small & 1);
    return wide_normal(a.negative, a.exponent + 1, half_sum);
}

// Long division of the significands, a bit at a time.
static Wide wide_div(Wide a, Wide b) {
    if (a.m == 0) return a;
    u128 rest = a.m, quotient = 0;
    bool carry = false;
    for (int i = 0; i < 128; i++) {
        quotient <<= 1;
        if (carry || rest >= b.m) {
            rest -= b.m;
            quotient |= 1;
        }
        carry = (rest >> 127) != 0;
        rest <<= 1;
    }
    return wide_normal(a.negative != b.negative, a.exponent - b.exponent, quotient);
}

// Division by a small whole number: one 128-bit division, the bits that normalising brings in from the
// remainder.
static Wide wide_div_small(Wide a, uint32_t d) {
    if (a.m == 0) return a;
    u128 quotient = a.m / d, rest = a.m % d;
    int32_t exponent = a.exponent;
    while ((quotient & WIDE_TOP) == 0) {
        rest <<= 1;
        quotient = quotient << 1 | (rest >= d ? 1 : 0);
        if (rest >= d) rest -= d;
        exponent--;
    }
    return Wide{a.negative, exponent, quotient};
}

// ln 2 to 128 bits, and the x87's ln 2 (fldln2: rounded to 64 bits).
static Wide wide_ln2() {
    return Wide{false, -1, static_cast<u128>(0xb17217f7d1cf79abull) << 64 | 0xc9e3b39803f2f6afull};
}
static Wide wide_ln2_x87() {
    return Wide{false, -1, static_cast<u128>(0xb17217f7d1cf79acull) << 64};
}

// ln x for x > 0: x = f * 2^e with f in [sqrt(1/2), sqrt(2)), and ln f = 2 atanh((f - 1) / (f + 1)).
static Wide wide_log(Wide x) {
    int32_t e = x.exponent;
    Wide f = Wide{false, 0, x.m};
    const u128 sqrt2 = static_cast<u128>(0xb504f333f9de6484ull) << 64;
    if (f.m > sqrt2) {
        f.exponent = -1;
        e++;
    }
    Wide one = wide_from_int(1);
    Wide z = wide_div(wide_add(f, wide_negate(one)), wide_add(f, one));
    Wide z2 = wide_mul(z, z);
    Wide sum = z, power = z;
    for (uint32_t odd = 3; power.m != 0; odd += 2) {
        power = wide_mul(power, z2);
        Wide term = wide_div_small(power, odd);
        if (term.m == 0 || term.exponent < sum.exponent - 130) break;
        sum = wide_add(sum, term);
    }
    sum.exponent++;
    return wide_add(wide_mul(wide_from_int(e), wide_ln2()), sum);
}

// e^t = 2^k e^r with r = t - k ln 2 small, e^r by its series.
static Wide wide_exp(Wide t, int64_t k) {
    Wide r = wide_add(t, wide_negate(wide_mul(wide_from_int(k), wide_ln2())));
    Wide sum = wide_from_int(1), term = sum;
    for (uint32_t n = 1; n < 60; n++) {
        term = wide_div_small(wide_mul(term, r), n);
        if (term.m == 0 || term.exponent < -132) break;
        sum = wide_add(sum, term);
    }
    sum.exponent += static_cast<int32_t>(k);
    return sum;
}

// A rough double of a wide value.
static double wide_rough(Wide a) {
    double v = std::ldexp(static_cast<double>(static_cast<uint64_t>(a.m >> 64)), a.exponent - 63);
    return a.negative ? -v : v;
}

static SoftExtended wide_to_soft(Wide a) {
    if (a.m == 0) return SoftExtended();
    return soft_from_parts(a.negative, a.exponent, static_cast<uint64_t>(a.m >> 64),
                           static_cast<uint64_t>(a.m));
}

// Rounded to 64 bits with whatever is lost kept as a sticky lowest bit ("round to odd"), the value then
// rounds to a double exactly as the wide value itself would.
static double wide_to_double(Wide a) {
    if (a.m == 0) return 0.0;
    uint64_t high = static_cast<uint64_t>(a.m >> 64) | (static_cast<uint64_t>(a.m) != 0 ? 1 : 0);
    return static_cast<double>(soft_from_parts(a.negative, a.exponent, high, 0));
}

// x^y for x > 0 and y finite; beyond every format's range the result is 0 or infinity.
static Wide wide_pow(Wide x, Wide y, bool *infinite) {
    Wide t = wide_mul(y, wide_log(x));
    double rough = wide_rough(t);
    *infinite = rough > 12000;
    if (rough > 12000 || rough < -12000) return Wide{false, 0, 0};
    return wide_exp(t, static_cast<int64_t>(std::floor(rough * 1.4426950408889634 + 0.5)));
}

// powl(level, 0.2) and powl(level, 1.5) for the levels 1 to 32, as glibc's x87 powl gives them.
static const SoftExtended LEVEL_POWERS[32][2] = {
    {{0x8000000000000000ull, 0x3fff}, {0x8000000000000000ull, 0x3fff}}, // 1
    {{0x93088c35d733a507ull, 0x3fff}, {0xb504f333f9de6484ull, 0x4000}}, // 2
    {{0x9f741c86a1caae03ull, 0x3fff}, {0xa646e17211cbfeb6ull, 0x4001}}, // 3
    {{0xa8e5a29dca9b62e6ull, 0x3fff}, {0x8000000000000000ull, 0x4002}}, // 4
    {{0xb09afb46a6065e9bull, 0x3fff}, {0xb2e2ac13ef8e8d8eull, 0x4002}}, // 5
    {{0xb729feae77954ef8ull, 0x3fff}, {0xeb26a8f06d8e2ddcull, 0x4002}}, // 6
    {{0xbce6228cae7adcf8ull, 0x3fff}, {0x94297da4c4ce6405ull, 0x4003}}, // 7
    {{0xc203001d9572e4a0ull, 0x3fff}, {0xb504f333f9de6484ull, 0x4003}}, // 8
    {{0xc6a2e03234543c0eull, 0x3fff}, {0xd800000000000000ull, 0x4003}}, // 9
    {{0xcaddc7b6a3029566ull, 0x3fff}, {0xfcfb724c879139b4ull, 0x4003}}, // 10
    {{0xcec53d43bdfca6e5ull, 0x3fff}, {0x91ee762df1e39e7cull, 0x4004}}, // 11
    {{0xd26675bf4221a9b9ull, 0x3fff}, {0xa646e17211cbfeb6ull, 0x4004}}, // 12
    {{0xd5cba87a0242f969ull, 0x3fff}, {0xbb7d193c78c8adf6ull, 0x4004}}, // 13
    {{0xd8fce8fae3d6f3ceull, 0x3fff}, {0xd1886679d9baffe2ull, 0x4004}}, // 14
    {{0xdc00b7f122b3764cull, 0x3fff}, {0xe8610631d2cf60b3ull, 0x4004}}, // 15
    {{0xdedc66d6df0902f9ull, 0x3fff}, {0x8000000000000000ull, 0x4005}}, // 16
    {{0xe1945e572e376bb1ull, 0x3fff}, {0x8c2f82e8d75ebb28ull, 0x4005}}, // 17
    {{0xe42c513d5dd979d4ull, 0x3fff}, {0x98bc2d33dad3a4d0ull, 0x4005}}, // 18
    {{0xe6a76213e2addb38ull, 0x3fff}, {0xa5a35e71b8e4b8f8ull, 0x4005}}, // 19
    {{0xe9083f7021f5fb05ull, 0x3fff}, {0xb2e2ac13ef8e8d8eull, 0x4005}}, // 20
    {{0xeb513993177a42b6ull, 0x3fff}, {0xc077da975dc07699ull, 0x4005}}, // 21
    {{0xed84532e54bc3762ull, 0x3fff}, {0xce60d7d69fb92ad0ull, 0x4005}}, // 22
    {{0xefa34e8fdf6258e2ull, 0x3fff}, {0xdc9bb646d8af028bull, 0x4005}}, // 23
    {{0xf1afb81992d9ba68ull, 0x3fff}, {0xeb26a8f06d8e2ddcull, 0x4005}}, // 24
    {{0xf3aaeea8d7d83d9eull, 0x3fff}, {0xfa00000000000000ull, 0x4005}}, // 25
    {{0xf5962a6754449b63ull, 0x3fff}, {0x849312e9f637c17aull, 0x4006}}, // 26
    {{0xf772825e19212404ull, 0x3fff}, {0x8c4bce383f041eeaull, 0x4006}}, // 27
    {{0xf940f10e95b2565full, 0x3fff}, {0x94297da4c4ce6405ull, 0x4006}}, // 28
    {{0xfb02584476aa32c0ull, 0x3fff}, {0x9c2b76a9c82c2422ull, 0x4006}}, // 29
    {{0xfcb78447c04a25c3ull, 0x3fff}, {0xa45117a899d9b00cull, 0x4006}}, // 30
    {{0xfe612e8da559ec1cull, 0x3fff}, {0xac99c729ebddaac6ull, 0x4006}}, // 31
    {{0x8000000000000163ull, 0x4000}, {0xb504f333f9de6484ull, 0x4006}}, // 32
};

SoftExtended soft_powl(SoftExtended x, SoftExtended y) {
    int row = static_cast<double>(y) == 0.2 ? 0 : static_cast<double>(y) == 1.5 ? 1 : -1;
    int level = static_cast<int>(static_cast<double>(x));
    if (row >= 0 && x == SoftExtended(level) && level >= 1 && level <= 32 &&
        y == SoftExtended(static_cast<double>(y)))
        return LEVEL_POWERS[level - 1][row];
    // Elsewhere (no game reaches it) the correctly rounded power, and the double pow's special cases.
    if (!(x > 0) || soft_is_nan(y) || !(x < SoftExtended(HUGE_VAL)) || !(y < SoftExtended(HUGE_VAL)) ||
        !(y > SoftExtended(-HUGE_VAL)))
        return SoftExtended(soft_pow(static_cast<double>(x), static_cast<double>(y)));
    if (x == 1 || y == 0) return SoftExtended(1);
    bool infinite = false;
    Wide p = wide_pow(wide_from_soft(x), wide_from_soft(y), &infinite);
    return infinite ? SoftExtended(HUGE_VAL) : wide_to_soft(p);
}

SoftExtended soft_logl(SoftExtended x) {
    if (soft_is_nan(x)) return x + x;                           // quieted
    if (x < 0) return SoftExtended(0) * SoftExtended(HUGE_VAL); // the x87's default NaN
    if (x == 0) return -SoftExtended(HUGE_VAL);
    if (x == SoftExtended(HUGE_VAL) || x == 1) return x == 1 ? SoftExtended() : x;
    return wide_to_soft(wide_mul(wide_div(wide_ln2_x87(), wide_ln2()), wide_log(wide_from_soft(x))));
}

static bool is_odd_integer(double y) {
    return std::fabs(y) < 9007199254740992.0 && std::fmod(y, 2.0) != 0 && std::trunc(y) == y;
}

double soft_pow(double x, double y) {
    if (y == 0 || x == 1) return 1.0;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    bool integer = std::trunc(y) == y, odd = is_odd_integer(y);
    if (std::isinf(y)) {
        if (x == -1) return 1.0;
        return (std::fabs(x) < 1) == (y < 0) ? HUGE_VAL : 0.0;
    }
    if (x == 0 || std::isinf(x)) {
        bool large = std::isinf(x) == (y > 0); // 0^-y and inf^y are infinite
        double magnitude = large ? HUGE_VAL : 0.0;
        return odd && std::signbit(x) ? -magnitude : magnitude;
    }
    if (x < 0 && !integer) return std::nan("");
    bool infinite = false;
    Wide p = wide_pow(wide_from_soft(SoftExtended(std::fabs(x))), wide_from_soft(SoftExtended(y)), &infinite);
    double magnitude = infinite ? HUGE_VAL : wide_to_double(p);
    return x < 0 && odd ? -magnitude : magnitude;
}

double soft_log(double x) {
    if (std::isnan(x) || x == HUGE_VAL) return x + x;
    if (x < 0) return std::nan("");
    if (x == 0) return -HUGE_VAL;
    if (x == 1) return 0.0;
    return wide_to_double(wide_log(wide_from_soft(SoftExtended(x))));
}
