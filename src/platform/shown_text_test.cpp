// Bytes from a file as a terminal or a message shows them: nothing raw that a reader cannot see or that
// a terminal would act on.
#include "platform/shown_text.h"

#include <gtest/gtest.h>

TEST(ShownText, EveryByteThatIsNoPrintableCharacterIsAQuestionMark) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Fred the Wizard", "Fred the Wizard"},
        {"\x1b]0;owned\a", "?]0;owned?"},
        {"\x1b[2J", "?[2J"},
        {"\x9b"
         "2J",
         "?2J"},
        {"tab\there\x7f\xe9", "tab?here??"},
        {" ~", " ~"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(shown_printable(c.text), c.shown);
    }
}

TEST(ShownText, AQuoteShowsWhatCannotBeSeenAndStopsAtItsLimit) {
    const struct {
        std::string text;
        size_t limit;
        std::string shown;
    } cases[] = {
        {"2", 20, "\"2\""},
        {"1\r", 20, "\"1\\r\""},
        {"a\tb\nc", 20, "\"a\\tb\\nc\""},
        {"\x1b]0;x\a", 20, "\"\\x1B]0;x\\x07\""},
        {"\x9b\x7f\xff", 20, "\"\\x9B\\x7F\\xFF\""},
        {std::string("N\0", 2), 20, "\"N\\x00\""},
        {"say \"\\\"", 20, "\"say \\\"\\\\\\\"\""},
        {"abcdef", 3, "\"abc...\""},
        {"abc", 3, "\"abc\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(shown_quoted(c.text, c.limit), c.shown);
    }
}
