// The back-end dispatch: a back end that declines to start hands over to the next fallback, each once.
#include "platform/hw.h"

#include <gtest/gtest.h>

namespace {

// What each back end was asked at its start, and whether it declines.
struct Starts {
    int count;
    // Holds the argument of the latest start only, so a test reads it together with count, which
    // shows whether there was a start at all.
    bool may_decline;
    bool declines;
};
// Kept at namespace scope because the start functions in an HwBackend take no pointer to a state
// of their own; SetUp resets them for each test.
Starts window_starts, other_window_starts, terminal_starts;

bool start(Starts *starts, bool may_decline) {
    starts->count++;
    starts->may_decline = may_decline;
    // A back end refuses only when it is both allowed to and set to. With declines true, a start
    // with may_decline true returns false, while one with may_decline false still returns true.
    return !(may_decline && starts->declines);
}
bool window_init(bool may_decline) {
    return start(&window_starts, may_decline);
}
bool other_window_init(bool may_decline) {
    return start(&other_window_starts, may_decline);
}
bool terminal_init(bool may_decline) {
    return start(&terminal_starts, may_decline);
}

int window_key() {
    // Each back end gives a different letter, so the key that hw_poll_key returns tells which of
    // them the call went to.
    return 'W';
}
int other_window_key() {
    return 'O';
}
int terminal_key() {
    return 'T';
}

// Only the start and the key function are filled in, which is why the tests here drive a back end
// through hw_init and hw_poll_key alone.
const HwBackend WINDOW = {window_init, nullptr, window_key, nullptr, nullptr, nullptr, nullptr,
                          nullptr,     nullptr, nullptr,    nullptr, 0,       nullptr};
const HwBackend OTHER_WINDOW = {other_window_init, nullptr, other_window_key, nullptr, nullptr,
                                nullptr,           nullptr, nullptr,          nullptr, nullptr,
                                nullptr,           0,       nullptr};
const HwBackend TERMINAL = {terminal_init, nullptr, terminal_key, nullptr, nullptr, nullptr, nullptr,
                            nullptr,       nullptr, nullptr,      nullptr, 0,       nullptr};

// Puts back the back end that the other tests run on.
class HwFallback : public ::testing::Test {
  protected:
    void SetUp() override {
        window_starts = other_window_starts = terminal_starts = {};
        // Declining is the default, so a test clears the flag just for the back end that is to
        // start.
        window_starts.declines = other_window_starts.declines = terminal_starts.declines = true;
    }
    void TearDown() override {
        // The fallbacks outlive a test, so without this the ones added here would still be listed
        // in the next.
        hw_clear_fallbacks();
        hw_select(before);
    }
    // Read while the fixture is built, before the test's body calls hw_select, so it still holds
    // the back end from before the test.
    const HwBackend *before = hw_selected();
};

} // namespace

TEST_F(HwFallback, ADecliningBackEndHandsOverToTheFallbackOnce) {
    hw_select(&WINDOW);
    hw_add_fallback(&TERMINAL);
    hw_init();
    EXPECT_EQ(window_starts.count, 1);
    EXPECT_TRUE(window_starts.may_decline) << "there is a fallback to go to";
    EXPECT_EQ(terminal_starts.count, 1);
    EXPECT_FALSE(terminal_starts.may_decline)
        << "the fallback is the last resort: it reports its own failure";
    EXPECT_EQ(hw_selected(), &TERMINAL);
    EXPECT_EQ(hw_poll_key(), 'T') << "from then on every operation goes to the fallback";
}

TEST_F(HwFallback, ABackEndThatStartsKeepsTheGame) {
    window_starts.declines = false;
    hw_select(&WINDOW);
    hw_add_fallback(&TERMINAL);
    hw_init();
    EXPECT_EQ(window_starts.count, 1);
    EXPECT_EQ(terminal_starts.count, 0);
    EXPECT_EQ(hw_poll_key(), 'W');
}

TEST_F(HwFallback, WithoutOneTheBackEndMayNotDecline) {
    hw_select(&WINDOW);
    hw_clear_fallbacks();
    hw_init();
    EXPECT_FALSE(window_starts.may_decline) << "nothing to hand over to: the window reports its own failure";
    EXPECT_EQ(terminal_starts.count, 0);
    EXPECT_EQ(hw_selected(), &WINDOW);
}

TEST_F(HwFallback, TheFallbacksAreTriedInTurnUntilOneStarts) {
    hw_select(&WINDOW);
    hw_add_fallback(&OTHER_WINDOW);
    hw_add_fallback(&TERMINAL);
    // Two fallbacks are left when the window is asked and one when the other window is, so both
    // may decline and do. The terminal has none after it, is asked with false and so starts,
    // though its declines is true as well.
    hw_init();
    EXPECT_EQ(window_starts.count, 1);
    EXPECT_TRUE(window_starts.may_decline);
    EXPECT_EQ(other_window_starts.count, 1);
    EXPECT_TRUE(other_window_starts.may_decline) << "the terminal is still there to go to";
    EXPECT_EQ(terminal_starts.count, 1);
    EXPECT_FALSE(terminal_starts.may_decline);
    EXPECT_EQ(hw_poll_key(), 'T');
}

TEST_F(HwFallback, TheSecondWindowThatStartsStopsTheChain) {
    // The terminal stays set to decline, but its count of 0 shows that it is never asked.
    other_window_starts.declines = false;
    hw_select(&WINDOW);
    hw_add_fallback(&OTHER_WINDOW);
    hw_add_fallback(&TERMINAL);
    hw_init();
    EXPECT_EQ(other_window_starts.count, 1);
    EXPECT_EQ(terminal_starts.count, 0);
    EXPECT_EQ(hw_poll_key(), 'O');
}
