#include "platform/watchdog.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/hw.h"

namespace {

// The game's own thread stuck in a library call: only the watchdog can end it; 0 when it does not.
[[noreturn]] void stuck_after_a_stop() {
    hw_request_stop(SIGTERM);
    sleep(20);
    _exit(0);
}

TEST(WatchdogDeathTest, AStopEndsAStuckGameAlsoAfterABackEndDeclined) {
    EXPECT_EXIT(
        {
            if (!watchdog_start()) _exit(2);
            stuck_after_a_stop();
        },
        testing::ExitedWithCode(128 + SIGTERM), "")
        << "started once";
    // The SDL2 window that declines stops watching; the Allegro window that takes over starts again.
    EXPECT_EXIT(
        {
            if (!watchdog_start()) _exit(2);
            watchdog_stop();
            if (!watchdog_start()) _exit(2);
            // The window that took over takes its time to start: the stop's own wake-up is long taken.
            usleep(300 * 1000);
            stuck_after_a_stop();
        },
        testing::ExitedWithCode(128 + SIGTERM), "")
        << "started again after a stop";
}

} // namespace
