// The panel's whole numbers printed by hand, held against snprintf with the panel's own formats.
#include "game/player_panel_number.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "game/player_panel.h"

namespace {

// Prints the same values through player_print_whole and snprintf and expects equal text, then
// checks that formats or texts outside its contract end the process. The values cover zero, both
// signs, numbers wider than their fields and the ends of the 32-bit range, and they all fit an int
// because two of the panel's formats take ints.
const long VALUES[] = {0, 1, -1, 7, 42, -42, 999, 1000, 123456, 1234567, -123456, INT32_MAX, INT32_MIN};

TEST(PlayerPrintWhole, PrintsAsSnprintfWithThePanelsFormats) {
    char expected[64], printed[64];
    for (long value : VALUES) {
        for (const char *format : {PANEL_TREASURE_FORMAT, PANEL_TURNS_FORMAT, "%d"}) {
            std::snprintf(expected, sizeof expected, format, value);
            player_print_whole(printed, sizeof printed, format, {value});
            EXPECT_STREQ(printed, expected) << format << " of " << value;
        }
        // snprintf needs a real int for a format without the l, while player_print_whole takes
        // longs for either kind.
        std::snprintf(expected, sizeof expected, PANEL_STAT_FORMAT, static_cast<int>(value));
        player_print_whole(printed, sizeof printed, PANEL_STAT_FORMAT, {value});
        EXPECT_STREQ(printed, expected) << PANEL_STAT_FORMAT << " of " << value;
        for (long other : {0l, -5l, 31l, static_cast<long>(INT32_MIN)}) {
            std::snprintf(expected, sizeof expected, PANEL_MONSTER_FORMAT, static_cast<int>(value),
                          static_cast<int>(other));
            player_print_whole(printed, sizeof printed, PANEL_MONSTER_FORMAT, {value, other});
            EXPECT_STREQ(printed, expected) << PANEL_MONSTER_FORMAT << " of " << value << ", " << other;
        }
    }
}

// In order: a width without the minus, a precision, too few values, too many values, and a text of
// eight characters that leaves no room for the zero in eight bytes.
TEST(PlayerPrintWholeDeathTest, OtherFormatsAndTextsThatDoNotFitAreBrokenContracts) {
    const struct {
        const char *format;
        std::initializer_list<long> values;
    } cases[] = {{"%6d", {1}}, {"%-6.0f", {1}}, {"%d %d", {1}}, {"%d", {1, 2}}, {"%-8d", {1}}};
    for (const auto &c : cases) {
        char text[8];
        EXPECT_EXIT(player_print_whole(text, sizeof text, c.format, c.values), ::testing::ExitedWithCode(1),
                    "Error at [0-9]+ of player\\.")
            << c.format;
    }
}

} // namespace
