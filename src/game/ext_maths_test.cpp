// The software powl, logl, pow and log against the x86-64 mathematics library, on the arguments the game
// gives them and as far as the game sees the results.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "game/ext_real.h"
#include "game/ext_test_support.h"

#if defined(__x86_64__)

namespace {

bool same_double(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Prowess, the one thing the game makes of logl: a double saved in the record.
double hard_prowess(double experience) {
    return (double)(logl((long double)experience) * 39 / (long double)3.14);
}
double soft_prowess(double experience) {
    return (double)(soft_logl(SoftExtended(experience)) * 39 / SoftExtended(3.14));
}

// The stat limits as player_limits.cpp works them out, with either library's pow and log.
template <typename Pow, typename Log> double combat_limit(double f, Pow pow, Log) {
    return 77.0 - 2.0 * std::trunc(pow(f, 2.5));
}
template <typename Pow, typename Log> double psi_limit(double f, Pow pow, Log log) {
    return std::trunc(42.0 * pow(f + 1.0, log(pow(f, 3.7))) + 75.0);
}
double libm_pow(double x, double y) {
    return std::pow(x, y);
}
double libm_log(double x) {
    return std::log(x);
}

} // namespace

// Exhaustive: every level a loaded stack can reach, both exponents the fight uses.
TEST(ExtMaths, LevelPowersAreTheLibrarysBitForBit) {
    for (int level = 1; level <= 32; level++)
        for (double exponent : {0.2, 1.5}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " exponent " << exponent);
            long double hard = powl((long double)level, (long double)exponent);
            SoftExtended soft = soft_powl(SoftExtended(level), SoftExtended(exponent));
            SoftExtended want = soft_of(hard);
            EXPECT_EQ(soft.significand, want.significand);
            EXPECT_EQ(soft.sign_exponent, want.sign_exponent);
        }
}

// Experience from 1 to the largest the load check accepts (its panel prints at most 9 digits), sampled for
// a few seconds: evenly in its logarithm, whole numbers, and sums of the fights' own rewards.
TEST(ExtMaths, ProwessIsTheLibrarysOverTheExperienceRange) {
    std::mt19937_64 random(1204);
    long checked = 0, differed = 0;
    auto see = [&](double experience) {
        checked++;
        if (same_double(hard_prowess(experience), soft_prowess(experience))) return;
        if (differed++ < 10) std::printf("prowess differs for experience %a\n", experience);
    };
    for (double e : {1.0, 1.0 + 0x1p-52, 1.28, 1.29, 1.3, 5.0, 1000.0, 5000.0, 999999999.0, 999999999.49})
        see(e);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    double game_experience = 5;
    while (std::chrono::steady_clock::now() < end) {
        for (int k = 0; k < 100; k++) {
            see(std::exp(std::uniform_real_distribution<double>(0, std::log(999999999.0))(random)));
            see(static_cast<double>(1 + random() % 999999999));
            int level = 1 + static_cast<int>(random() % 32), type = static_cast<int>(random() % 18);
            double reward = (double)(powl((long double)level, (long double)1.5) * (type + 1));
            if (random() % 4 == 0) reward = (double)((long double)reward * (long double)0.5);
            game_experience = (double)((long double)game_experience + reward);
            if (game_experience > 999999999) game_experience = 5;
            see(game_experience);
        }
    }
    std::printf("prowess: %ld experience values, %ld differed\n", checked, differed);
    // Where ln2_64 * log2 x lies within a hair of a halfway point, the x87's own inner precision decides
    // the last bit, which this does not reproduce; about 1 in 90,000 of these prowess values shows it.
    EXPECT_LE(differed * 10000, checked) << checked << " experience values";
}

// The limits are whole numbers: a last-bit difference could only show where pow's result lies next to a
// whole number. Every double within 1024 units of the last place of each such factor is swept, plus the
// classes' own factors and random factors over the whole range the load check accepts.
TEST(ExtMaths, StatLimitsAreTheLibrarysNearEveryWholeNumber) {
    long checked = 0, differed = 0;
    auto see = [&](double f) {
        checked++;
        bool equal = same_double(combat_limit(f, libm_pow, libm_log), combat_limit(f, soft_pow, soft_log)) &&
                     same_double(psi_limit(f, libm_pow, libm_log), psi_limit(f, soft_pow, soft_log));
        if (!equal && differed++ < 10) ADD_FAILURE() << "limits for psi_factor " << std::hexfloat << f;
    };
    for (double f : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 8.0, 5e-324})
        see(f);
    // f^2.5 = n for n up to 8^2.5.
    for (int n = 1; n <= 182; n++) {
        double f = std::pow(static_cast<double>(n), 0.4);
        double low = f, high = f;
        for (int i = 0; i < 1024; i++) {
            see(low = std::nextafter(low, 0.0));
            see(high = std::nextafter(high, 9.0));
        }
    }
    std::mt19937_64 random(77);
    for (int i = 0; i < 200000; i++)
        see(std::uniform_real_distribution<double>(0x1p-60, 8.0)(random));
    std::printf("limits: %ld factors, %ld differed\n", checked, differed);
    EXPECT_EQ(differed, 0) << checked << " factors";
}

// The rating is printed as a whole number: random treasure, experience and turns over their ranges.
TEST(ExtMaths, RatingIsTheLibrarysOverItsRange) {
    std::mt19937_64 random(28);
    long checked = 0, differed = 0;
    for (int i = 0; i < 100000; i++) {
        double treasure = static_cast<double>(random() % (i % 2 ? 1000 : 1000000000));
        double experience = 1 + static_cast<double>(random() % 1000000000) / (1 + random() % 8);
        double turns = static_cast<double>(random() % (i % 3 ? 10000 : 1000000000));
        double q = (treasure / 3.0 + experience) * 0.067, t = turns + 1.0;
        double hard = std::pow(q, 0.5) + std::log(experience / std::pow(t, 1.5));
        double soft = soft_pow(q, 0.5) + soft_log(experience / soft_pow(t, 1.5));
        char hard_text[64], soft_text[64];
        std::snprintf(hard_text, sizeof hard_text, "%.0f", hard < 0 ? 0 : hard > 28 ? 28 : hard);
        std::snprintf(soft_text, sizeof soft_text, "%.0f", soft < 0 ? 0 : soft > 28 ? 28 : soft);
        checked++;
        if (std::strcmp(hard_text, soft_text) != 0 && differed++ < 10)
            ADD_FAILURE() << "rating for " << treasure << " " << experience << " " << turns;
    }
    std::printf("rating: %ld cases, %ld differed\n", checked, differed);
    EXPECT_EQ(differed, 0);
}

// Not what the game sees, but what tells how close the double functions are: bit for bit on samples.
TEST(ExtMaths, DoublePowAndLogMatchTheLibraryToTheLastBitOnSamples) {
    std::mt19937_64 random(5);
    long checked = 0, differed = 0;
    for (int i = 0; i < 200000; i++) {
        double f = std::uniform_real_distribution<double>(0x1p-30, 8.0)(random);
        double y = i % 2 ? 2.5 : 3.7;
        double l = std::log(std::pow(f, 3.7));
        double results[][2] = {{std::pow(f, y), soft_pow(f, y)},
                               {std::log(f), soft_log(f)},
                               {std::pow(f + 1.0, l), soft_pow(f + 1.0, l)}};
        for (auto &r : results) {
            checked++;
            if (!same_double(r[0], r[1])) differed++;
        }
    }
    std::printf("pow and log: %ld results, %ld differed in the last bit\n", checked, differed);
    EXPECT_LE(differed * 1000, checked) << "more than one in a thousand";
}

#else

TEST(ExtMaths, LevelPowersAreTheLibrarysBitForBit) {
    GTEST_SKIP() << "the reference is x86-64's mathematics library: compared there only";
}

#endif
