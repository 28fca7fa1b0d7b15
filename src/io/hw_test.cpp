// The back-end dispatch: a back end that cannot start hands over to the fallback, once.
#include "io/hw.h"

#include <gtest/gtest.h>

namespace {

int window_starts, terminal_starts;
bool window_handed_over, terminal_handed_over;

void window_init() {
    window_starts++;
    window_handed_over = hw_fall_back();
}

// Fails as well, and tries to hand over in its turn.
void terminal_init() {
    terminal_starts++;
    terminal_handed_over = hw_fall_back();
}

int window_key() {
    return 'W';
}
int terminal_key() {
    return 'T';
}

const HwBackend WINDOW = {window_init, nullptr, window_key, nullptr, nullptr, nullptr, nullptr, nullptr};
const HwBackend TERMINAL = {terminal_init, nullptr, terminal_key, nullptr,
                            nullptr,       nullptr, nullptr,      nullptr};

// Puts back the back end that the other tests run on.
class HwFallback : public ::testing::Test {
  protected:
    void SetUp() override {
        window_starts = terminal_starts = 0;
        window_handed_over = terminal_handed_over = false;
    }
    void TearDown() override {
        hw_set_fallback(nullptr);
        hw_select(before);
    }
    const HwBackend *before = hw_selected();
};

} // namespace

TEST_F(HwFallback, FailedStartHandsOverToTheFallbackOnce) {
    hw_select(&WINDOW);
    hw_set_fallback(&TERMINAL);
    hw_init();
    EXPECT_EQ(window_starts, 1);
    EXPECT_TRUE(window_handed_over);
    EXPECT_EQ(terminal_starts, 1) << "the fallback is started by the hand-over";
    EXPECT_FALSE(terminal_handed_over) << "a fallback that fails too has nothing to hand over to";
    EXPECT_EQ(hw_selected(), &TERMINAL);
    EXPECT_EQ(hw_poll_key(), 'T') << "from then on every operation goes to the fallback";
}

TEST_F(HwFallback, WithoutOneTheBackEndKeepsItsFailure) {
    hw_select(&WINDOW);
    hw_set_fallback(nullptr);
    hw_init();
    EXPECT_FALSE(window_handed_over);
    EXPECT_EQ(terminal_starts, 0);
    EXPECT_EQ(hw_selected(), &WINDOW);
}
