// The guard against a graphics library's exit(): armed, the process leaves at once with the status set
// last (1 by default), saying that the display is lost; disarmed, exit() is left alone. Each case runs
// in a child of its own, since the guard is the process's.
#include "platform/window_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowGuardDeathTest, AnExitWhileArmedLeavesAtOnceWithTheStatusSet) {
    EXPECT_EXIT(
        {
            window_guard_arm();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "^The Durnak lost its display.\n$");
    EXPECT_EXIT(
        {
            window_guard_arm();
            window_guard_status(131);
            std::exit(0);
        },
        testing::ExitedWithCode(131), "lost its display");
    // Armed again after a shut-down, the status is 1 again.
    EXPECT_EXIT(
        {
            window_guard_arm();
            window_guard_status(131);
            window_guard_disarm();
            window_guard_arm();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "lost its display");
    EXPECT_EXIT(
        {
            window_guard_arm();
            window_guard_disarm();
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^$");
}

} // namespace
