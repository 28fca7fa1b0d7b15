// The software extended reals against the x87 itself: every boundary class, then random operands for a
// few seconds; any result that differs in a single bit fails.
#include "game/ext_real.h"
#include "game/ext_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__)

namespace {

// The value's ten bytes are written directly, so bit patterns arise that no literal gives, such as
// a denormal with a chosen significand. Starting from zero keeps the padding bytes behind them
// defined. For example, 0x3fff with 0x8000000000000000 is 1.0.
long double hard_of(uint16_t sign_exponent, uint64_t significand) {
    long double v = 0;
    std::memcpy(&v, &significand, 8);
    std::memcpy(reinterpret_cast<char *>(&v) + 8, &sign_exponent, 2);
    return v;
}

// The raw fields come first because two values can differ in the last bit alone. Twenty-one
// significant digits are enough to tell any two 64-bit significands apart in decimal as well.
std::string bits(long double v) {
    SoftExtended s = soft_of(v);
    char text[64];
    std::snprintf(text, sizeof text, "%04x:%016llx (%.21Lg)", s.sign_exponent,
                  static_cast<unsigned long long>(s.significand), v);
    return text;
}

// The fields are compared rather than the values: == would take -0 for +0 and would hold no NaN
// equal to itself. A NaN therefore has to agree in its sign and payload too.
bool same(long double hard, SoftExtended soft) {
    SoftExtended h = soft_of(hard);
    return h.significand == soft.significand && h.sign_exponent == soft.sign_exponent;
}

// Counts the differences and reports the first few.
struct Differences {
    // Every difference is counted, but only the first ten are reported, so each test must still
    // end by expecting failed to be 0.
    long checked = 0, failed = 0;
    // The description comes as a callable and is built only for a reported failure. Building
    // strings for each match would slow the random rounds badly.
    template <typename Describe> void see(bool equal, Describe what) {
        checked++;
        if (equal) return;
        if (failed++ < 10) ADD_FAILURE() << what();
    }
};

void check_pair(Differences &out, long double a, long double b) {
    SoftExtended x = soft_of(a), y = soft_of(b);
    auto operands = [&] { return bits(a) + " , " + bits(b); };
    out.see(same(a + b, x + y), [&] { return std::string() + "sum of " + operands(); });
    out.see(same(a - b, x - y), [&] { return std::string() + "difference of " + operands(); });
    out.see(same(a * b, x * y), [&] { return std::string() + "product of " + operands(); });
    out.see(same(a / b, x / y), [&] { return std::string() + "quotient of " + operands(); });
    // All six operators are compared one by one, because none can be derived from another once a
    // NaN is involved: with one, != is true and the other five are false.
    bool order = (a < b) == (x < y) && (a <= b) == (x <= y) && (a > b) == (x > y) && (a >= b) == (x >= y) &&
                 (a == b) == (x == y) && (a != b) == (x != y);
    out.see(order, [&] { return std::string() + "comparisons of " + operands(); });
}

// Printing values beyond 2^80 is slow in both, so the random rounds print only the smaller ones.
void check_value(Differences &out, long double a, bool print_huge = true) {
    SoftExtended x = soft_of(a);
    // Narrowing drops 11 of the 64 significand bits, so this tests the rounding as well as the
    // range. The results are compared as bytes to tell the zeros apart and to compare NaNs.
    double hard_double = static_cast<double>(a), soft_double = static_cast<double>(x);
    out.see(std::memcmp(&hard_double, &soft_double, sizeof hard_double) == 0,
            [&] { return std::string() + "to double of " + bits(a); });
    out.see(same(-a, -x), [&] { return std::string() + "negation of " + bits(a); });
    // Casting a NaN or a value outside the int64 range is undefined, so these are left out. The
    // limit lies a little below 2^63, which is about 9.223e18.
    if (!std::isnan(a) && std::fabs(a) < 9.2e18L)
        out.see(static_cast<long long>(a) == static_cast<long long>(x),
                [&] { return std::string() + "to int64 of " + bits(a); });
    if (!print_huge && std::fabs(a) > 1e24L) return;
    // The largest finite extended value has 4933 digits before the point, so 5000 bytes hold it
    // with its sign and terminator.
    char hard_text[5000], soft_text[5000];
    // With no decimals printed, ties go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5
    // gives 2. The software text has to follow the same rule.
    std::snprintf(hard_text, sizeof hard_text, "%.0Lf", a);
    soft_whole_text(x, soft_text, sizeof soft_text);
    out.see(std::strcmp(hard_text, soft_text) == 0,
            [&] { return std::string() + "%.0Lf of " + bits(a) + ": " + soft_text; });
}

// Significands that sit on the rounding boundaries: a lone leading bit, all ones (a carry out of the
// significand when rounded up), halves and their neighbours at the double's and the format's last bits.
std::vector<uint64_t> edge_significands() {
    // A double keeps the upper 53 bits, so half of its last place is 0x400 here. An ending of
    // 0x400 after an even kept bit is a tie that rounds down, 0x3ff lies just below it and 0x401
    // just above. An ending of 0xc00 is a tie after an odd kept bit and rounds up.
    // 0xfffffffffffffc00 also rounds up and carries into the exponent.
    std::vector<uint64_t> out = {0x8000000000000000ull, 0xffffffffffffffffull, 0x8000000000000001ull,
                                 0xfffffffffffffffeull, 0xc000000000000000ull, 0x8000000000000400ull,
                                 0x80000000000003ffull, 0x8000000000000401ull, 0x8000000000000c00ull,
                                 0xfffffffffffff800ull, 0xfffffffffffffc00ull, 0xaaaaaaaaaaaaaaabull,
                                 0xb17217f7d1cf79acull, 0x9000000000000001ull};
    return out;
}

std::vector<long double> boundary_values() {
    std::vector<long double> out;
    // The bias is 0x3fff, so these fields surround the points where behaviour changes. 0x3c01 is
    // 2^-1022, the smallest normal double, and 0x3bcd is 2^-1074, the smallest denormal one.
    // 0x43fe is the last exponent a double can hold, and 0x43ff overflows it. 0x403e is 2^63,
    // where the last significand bit is worth 1.
    const int exponents[] = {0x0000, 0x0001, 0x0002, 0x3bcd, 0x3c00, 0x3c01, 0x3fbf, 0x3fc0, 0x3ffe,
                             0x3fff, 0x4000, 0x401e, 0x403e, 0x403f, 0x43fe, 0x43ff, 0x7ffd, 0x7ffe};
    for (int e : exponents)
        for (uint64_t s : edge_significands())
            for (int sign : {0, 0x8000}) {
                uint64_t significand = e == 0 ? s >> 1 : s; // denormals have no leading bit
                out.push_back(hard_of(static_cast<uint16_t>(sign | e), significand));
            }
    // 0.4L and (long double)0.4 are different values, since the second was rounded to a double
    // first. 9007199254740993 is 2^53 + 1, a tie when narrowed to double, and 18446744073709551615
    // is 2^64 - 1, a significand of all ones.
    const long double specials[] = {0.0L,
                                    -0.0L,
                                    std::numeric_limits<long double>::infinity(),
                                    -std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN(),
                                    hard_of(0x0000, 1),
                                    hard_of(0x8000, 1),
                                    0.5L,
                                    1.5L,
                                    2.5L,
                                    -0.5L,
                                    -2.5L,
                                    0.4L,
                                    (long double)0.4,
                                    (long double)0.2,
                                    (long double)0.3,
                                    (long double)3.14,
                                    100.0L,
                                    1000.0L,
                                    (long double)INT32_MAX,
                                    (long double)INT32_MIN,
                                    (long double)INT64_MAX,
                                    18446744073709551615.0L,
                                    9007199254740993.0L};
    out.insert(out.end(), std::begin(specials), std::end(specials));
    return out;
}

// A canonical value: random sign and significand, exponent from the given range.
long double random_value(std::mt19937_64 &random, int low, int high) {
    // Both ends are included. The upper one must stay below 0x7fff, the exponent of infinities and
    // NaNs; the result is then always finite.
    int e = std::uniform_int_distribution<int>(low, high)(random);
    uint64_t s = random();
    // Runs of zeros or ones in the low bits make halfway and carry cases common.
    switch (random() % 4) {
    // The shift runs from 0 to 63, so the significand may lose nothing or everything but its top
    // bit.
    case 0: s &= ~0ull << (random() % 64); break;
    case 1: s |= (1ull << (random() % 64)) - 1; break;
    default: break;
    }
    // This has to follow the runs above, which can leave the leading bit clear. A nonzero exponent
    // without that bit is no valid x87 number, and exponent 0 needs the bit clear to be a
    // denormal.
    s = e == 0 ? s >> 1 : s | 0x8000000000000000ull;
    return hard_of(static_cast<uint16_t>((random() & 1 ? 0x8000 : 0) | e), s);
}

} // namespace

TEST(ExtReal, EveryBoundaryPairMatchesTheX87) {
    Differences out;
    // 18 exponents, 14 significands and 2 signs give 504 values, and the 24 specials make 528. The
    // loops below take them in both orders, nearly 279,000 pairs, since differences and quotients
    // depend on the order.
    std::vector<long double> values = boundary_values();
    for (long double a : values) {
        check_value(out, a);
        for (long double b : values)
            check_pair(out, a, b);
    }
    // Sums that land exactly halfway and products that carry out of the significand.
    for (uint64_t s : edge_significands())
        for (int shift = 0; shift <= 66; shift++) {
            // With this exponent the value is the integer s itself and its last place is worth 1.
            // The addend falls from 2^62 to 2^-4; at shift 63 it is 0.5, an exact tie. The factor
            // 1.5 gives 0.75 there, just past the tie.
            long double a = hard_of(0x403e, s);
            check_pair(out, a, std::ldexp(1.0L, 62 - shift) * 1.5L);
            check_pair(out, a, std::ldexp(1.0L, 62 - shift));
        }
    EXPECT_EQ(out.failed, 0) << out.checked << " results checked";
}

TEST(ExtReal, ConversionsMatchTheX87) {
    Differences out;
    // The fixed seed brings the same values back on the next run, so a reported failure can be
    // repeated.
    std::mt19937_64 random(12);
    // Each int64 fits the 64-bit significand exactly, so nothing may be rounded. 2^53 + 1 and 2^62
    // + 3 would lose their low bits on a detour through double, and the magnitude of INT64_MIN
    // does not fit an int64.
    std::vector<long long> integers = {0,
                                       1,
                                       -1,
                                       INT32_MAX,
                                       INT32_MIN,
                                       INT64_MAX,
                                       INT64_MIN,
                                       INT64_MIN + 1,
                                       (1LL << 53) + 1,
                                       (1LL << 62) + 3};
    for (int i = 0; i < 20000; i++)
        integers.push_back(static_cast<long long>(random() >> (random() % 64)));
    for (long long v : integers) {
        out.see(same(static_cast<long double>(v), SoftExtended(v)),
                [&] { return std::string() + "from int64 " + std::to_string(v); });
        // The cast keeps the low 32 bits, so the large integers also supply varied operands for
        // the conversion from int.
        int small = static_cast<int>(v);
        out.see(same(static_cast<long double>(small), SoftExtended(small)),
                [&] { return std::string() + "from int " + std::to_string(small); });
    }
    // 5e-324 is a denormal double but a normal extended value, so widening it has to shift the
    // significand up and adjust the exponent.
    std::vector<double> doubles = {
        0.0,      -0.0,      5e-324,      -5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
        HUGE_VAL, -HUGE_VAL, std::nan("")};
    for (int i = 0; i < 20000; i++) {
        // Random bits cover all of the double's exponents evenly. About one in 2048 has the
        // exponent of all ones and is practically always a NaN, so payloads are widened too.
        uint64_t b = random();
        double d;
        std::memcpy(&d, &b, sizeof d);
        doubles.push_back(d);
    }
    for (double d : doubles)
        out.see(same(static_cast<long double>(d), SoftExtended(d)),
                [&] { return std::string() + "from double " + bits(d); });
    // Extended values around the double's range ends: overflow, the smallest normal, denormals, zero.
    for (int i = 0; i < 20000; i++)
        check_value(out, random_value(random, 0x3bc0 - 70, 0x3c02));
    // Exponents up to 0x43fe fit a double unless rounding carries them out, while 0x43ff to 0x4401
    // must become infinity.
    for (int i = 0; i < 5000; i++)
        check_value(out, random_value(random, 0x43fc, 0x4401));
    EXPECT_EQ(out.failed, 0) << out.checked << " results checked";
}

TEST(ExtReal, RandomOperandsMatchTheX87ForSeconds) {
    Differences out;
    std::mt19937_64 random(20011204);
    // Exponent ranges: the game's magnitudes, operands close together (cancellation, halfway sums), the
    // whole range, and the ends of it (denormals, overflow).
    const int ranges[][2] = {
        {0x3fe0, 0x4040}, {0x3ffe, 0x4001}, {0x0000, 0x7ffe}, {0x0000, 0x0042}, {0x7fbc, 0x7ffe}};
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    long rounds = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The clock is read once in 1000 pairs, which keeps its cost out of the loop. The test
        // runs past its four seconds by at most one such batch.
        for (int k = 0; k < 1000; k++) {
            // Both operands come from one range, so they often meet in size. When b is derived
            // from a instead, a shift of 0 gives a or -a and so a full cancellation. A shift of 64
            // gives exactly half of a's last place if a is a power of two.
            const int *range = ranges[random() % 5];
            long double a = random_value(random, range[0], range[1]);
            long double b = random_value(random, range[0], range[1]);
            // Half the time b is a's neighbour scaled by a power of two: exact halves and long carries.
            if (random() % 2) b = std::ldexp(a, -static_cast<int>(random() % 70)) * (random() % 2 ? 1 : -1);
            check_pair(out, a, b);
            check_value(out, a, false);
        }
        rounds++;
    }
    EXPECT_EQ(out.failed, 0) << out.checked << " results checked in " << rounds * 1000 << " operand pairs";
    // The time limit makes the amount of work depend on the machine, so a passing run also tells
    // how much it compared.
    std::printf("%ld results checked, %ld differed\n", out.checked, out.failed);
}

namespace {

// The fight's expressions (monster_select.cpp, monster_attack.cpp, player_strike.cpp, player_spell.cpp)
// in either type, so that both can be fed the fights' own values.
long double level_power(long double level) {
    // The exponent is the double 0.2 widened, not 0.2L, and the software overload starts from the
    // same double. Both overloads must stand ahead of FightSums, whose template finds them by
    // ordinary lookup.
    return powl(level, (long double)0.2);
}
SoftExtended level_power(SoftExtended level) {
    return soft_powl(level, SoftExtended(0.2));
}

// Each expression is written once for both types. Every operation on T rounds, so the order of the
// operations and the places of the casts are part of what is compared; regrouping a sum can change
// its last bit.
template <typename T> struct FightSums {
    static T level_factor(int level) { return level_power((T)level); }
    // The cast comes before the division, so the divisor keeps its fraction and runs from 1 to
    // 1.99. Factor 1, r 50, combat 20 and strength 5 give 11 / 1.5 + 0.5, about 7.83.
    static T scaled_strength(T factor, int r, int combat, int strength) {
        T divisor = 1 + (T)(r % 100) / 100;
        return ((T)combat * (T)0.3 + strength) * factor / divisor + (T)0.5;
    }
    // The product is formed in int64 and converted once. Its largest value here, 2147483647 * 75 *
    // 999, is about 1.6e14 and fits. Strength 10, r2 500, combat 7, prowess 0 and multiplier 2
    // give (375 - 70) / 100 * 2, about 6.1.
    static T strike(int64_t strength, int64_t r2, int64_t combat, double prowess, double multiplier) {
        T d = (T)(strength * 75 * r2) / 1000;
        return (d - (T)(combat * 10) - (T)prowess) / 100 * (T)multiplier;
    }
    // Psi 10, r1 500, psi_str 50 and prowess 0 give (900 - 50) / 100 = 8.5.
    static T bolt(int64_t psi, int64_t r1, int psi_str, double prowess) {
        T d = (T)(psi * 180 * r1) / 1000;
        return (d - (T)psi_str - (T)prowess) / 100;
    }
    // The fraction is multiplied step by step in T, while the mind term is an exact int64 before
    // its conversion. With k 50, psi 11, strength 20, combat 100 and prowess 0, d is 2500 - 155 =
    // 2345 and the result about 11.725.
    static T lance(int k, int64_t psi, int64_t strength, int combat, double prowess) {
        T f = (T)k / 100;
        T mind = 5 * (psi + strength);
        T d = f * 50 * combat - mind + (T)prowess;
        return d / 50 * (T)0.25;
    }
    static T aim(int psi_str, double psi_factor) { return (T)psi_str / 780 * (5 - (T)psi_factor); }
};

} // namespace

// Every level and divisor of the monster's scaling, every draw of the strikes and bolts, every fraction of
// the PSI lance, with the classes' and extreme records' numbers.
TEST(ExtReal, TheFightsOwnValuesMatchTheX87) {
    Differences out;
    using Hard = FightSums<long double>;
    using Soft = FightSums<SoftExtended>;
    // Besides the bits, the comparisons with the plain integers 1 and 9 must agree, which also
    // exercises the operators between SoftExtended and int.
    auto see = [&](long double hard, SoftExtended soft, const char *what, long long a, long long b) {
        out.see(same(hard, soft) && (hard < 1) == (soft < 1) && (hard > 9) == (soft > 9),
                [&] { return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b); });
    };
    // The smallest int is written as a difference because the literal 2147483648 does not fit an
    // int.
    const int stats[] = {0, 1, 7, 20, 48, 77, 100, 999, 2147483647, -2147483647 - 1};
    const double prowesses[] = {0.0, 19.59, 62.7, 255.3, 1e9};
    for (int level = 1; level <= 32; level++)
        for (int r = 0; r < 100; r++)
            for (int combat : stats)
                for (int strength : {1, 5, 15, 40, 2147483647}) {
                    long double hard = Hard::scaled_strength(Hard::level_factor(level), r, combat, strength);
                    SoftExtended soft = Soft::scaled_strength(Soft::level_factor(level), r, combat, strength);
                    see(hard, soft, "scaled strength at level and draw", level, r);
                }
    for (int64_t r = 0; r < 1000; r++)
        for (int64_t stat : {1, 10, 33, 77, 2147483647})
            for (int64_t combat : {0, 7, 50, 77, 2147483647})
                for (double prowess : prowesses)
                    for (double multiplier : {3.0, 1.5, 1.0, 1.3, 0.5, 2.0, 0.3}) {
                        see(Hard::strike(stat, r, combat, prowess, multiplier),
                            Soft::strike(stat, r, combat, prowess, multiplier), "strike draw", r, stat);
                        // The cast loses nothing, as each combat value listed above fits an int.
                        see(Hard::bolt(stat, r, static_cast<int>(combat), prowess),
                            Soft::bolt(stat, r, static_cast<int>(combat), prowess), "bolt draw", r, stat);
                    }
    // At k = 40 the precision decides the branch: the extended quotient is below the widened
    // double 0.4, whereas a quotient rounded to double would equal it.
    for (int k = 0; k < 100; k++) {
        // 40 / 100 lies below the double nearest 0.4: the lance's own boundary.
        out.see(((long double)k / 100 < (long double)0.4) == ((SoftExtended)k / 100 < (SoftExtended)0.4),
                [&] { return "lance fraction " + std::to_string(k); });
        for (int64_t psi : {0, 11, 60, 2147483647})
            for (int combat : stats)
                for (double prowess : prowesses)
                    see(Hard::lance(k, psi, 20, combat, prowess), Soft::lance(k, psi, 20, combat, prowess),
                        "lance fraction", k, psi);
    }
    for (int psi_str : stats)
        for (double factor : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0})
            see(Hard::aim(psi_str, factor), Soft::aim(psi_str, factor), "aim of", psi_str, 0);
    EXPECT_EQ(out.failed, 0) << out.checked << " results checked";
}

#else

// On other processors long double may have another format, so the test is reported as skipped
// instead of passing without a comparison.
TEST(ExtReal, EveryBoundaryPairMatchesTheX87) {
    GTEST_SKIP() << "the reference is the x87: compared on x86-64 only";
}

#endif
