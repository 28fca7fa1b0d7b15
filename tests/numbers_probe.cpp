// Prints the game's numbers at their boundaries, bit for bit: the extended reals' arithmetic, conversions
// and damage texts, the level powers, prowess over the experience range and the stat limits near every
// whole number. The cross test compares what each build prints with the native x86-64 build's.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/ext_real.h"
#include "game/player.h"

namespace {

uint64_t state = 0x9e3779b97f4a7c15ull;
uint64_t next_random() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

void print_bits(ExtReal v) {
    unsigned char bytes[10];
#if EXT_REAL_IS_HARDWARE
    std::memcpy(bytes, &v, 10);
#else
    std::memcpy(bytes, &v.significand, 8);
    std::memcpy(bytes + 8, &v.sign_exponent, 2);
#endif
    for (int i = 9; i >= 0; i--)
        std::printf("%02x", bytes[i]);
    std::printf(" ");
}

void print_double(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    std::printf("%016llx ", static_cast<unsigned long long>(b));
}

// Values built by the type's own operations from integers and doubles at the edges of the fights' ranges.
std::vector<ExtReal> boundary_values() {
    std::vector<ExtReal> out;
    const double doubles[] = {0.0, -0.0, 0.5,  1.5,  2.5,    -0.5,   0.4,
                              0.2, 0.3,  0.25, 3.14, 1e-300, 5e-324, 1e300};
    const long long integers[] = {0,
                                  1,
                                  -1,
                                  9,
                                  10,
                                  100,
                                  999,
                                  1000,
                                  2147483647LL,
                                  -2147483647LL - 1,
                                  9223372036854775807LL,
                                  (1LL << 53) + 1};
    for (double d : doubles)
        out.push_back((ExtReal)d);
    for (long long i : integers)
        out.push_back((ExtReal)i);
    size_t base = out.size();
    for (size_t i = 0; i < base; i++)
        for (size_t j = 0; j < base; j += 3)
            out.push_back(out[i] / 3 + out[j] * (ExtReal)0.3);
    for (int i = 0; i < 60; i++) {
        ExtReal big = (ExtReal) static_cast<long long>(next_random() >> (next_random() % 64));
        out.push_back(big * (ExtReal)(static_cast<double>(next_random() % 1000) / 100) + (ExtReal)0.5);
    }
    return out;
}

void print_arithmetic() {
    std::vector<ExtReal> values = boundary_values();
    for (ExtReal a : values) {
        char text[5000];
        ext_whole_text(a, text, sizeof text);
        print_bits(a);
        print_double((double)a);
        std::printf("%s\n", text);
        for (ExtReal b : values) {
            print_bits(a + b);
            print_bits(a - b);
            print_bits(a * b);
            print_bits(a / b);
            std::printf("%d%d%d\n", a < b, a == b, a <= b);
        }
    }
}

void print_maths() {
    for (int level = 1; level <= 32; level++) {
        print_bits(ext_pow((ExtReal)level, (ExtReal)0.2));
        print_bits(ext_pow((ExtReal)level, (ExtReal)1.5));
        std::printf("level %d\n", level);
    }
    for (int i = 0; i < 20000; i++) {
        double experience = 1 + static_cast<double>(next_random() >> 11) * 0x1p-53 * 999999998.0;
        if (i % 2) experience = static_cast<double>(1 + next_random() % 999999999);
        print_double((double)(ext_log((ExtReal)experience) * 39 / (ExtReal)3.14));
        std::printf("prowess\n");
    }
    for (int n = 1; n <= 182; n++) {
        double f = soft_pow(static_cast<double>(n), 0.4); // the same start on every build
        for (int i = 0; i < 64; i++) {
            std::printf("%d %d ", player_combat_limit(f), player_psi_limit(f));
            f = std::nextafter(f, 0.0);
        }
        std::printf("limits %d\n", n);
    }
}

} // namespace

int main() {
    print_arithmetic();
    print_maths();
    return 0;
}
