// A watched replay's pace on a back end of virtual time: the recorded waits as they passed, a long one
// cut short, the keys that pause, speed up and go to the end, and the line beside the picture that says
// which.
#include "platform/recording_pace.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

namespace {

// Virtual milliseconds, moved on only by the waits; keys typed at given times.
uint32_t now_ms = 0;
std::deque<std::pair<uint32_t, int>> typed; // (when, key)
std::string aside_shown;
int asides = 0;

int fake_poll_key() {
    if (typed.empty() || typed.front().first > now_ms) return 0;
    int key = typed.front().second;
    typed.pop_front();
    return key;
}

int32_t fake_clock() {
    return static_cast<int32_t>(now_ms);
}

void fake_wait(int32_t ms, bool) {
    if (ms >= 0) {
        now_ms += static_cast<uint32_t>(ms);
    } else if (!typed.empty()) {
        now_ms = std::max(now_ms, typed.front().first);
    } else {
        FAIL() << "a wait without a limit and no key to end it";
    }
}

void fake_aside(const char *text) {
    aside_shown = text;
    asides++;
}

struct Stopped {
    int status;
};

void throw_stop(int status) {
    throw Stopped{status};
}

HwBackend fake_backend() {
    HwBackend table{};
    table.poll_key = fake_poll_key;
    table.clock = fake_clock;
    table.wait = fake_wait;
    table.aside = fake_aside;
    return table;
}

class Pace : public testing::Test {
  protected:
    void SetUp() override {
        now_ms = 0;
        typed.clear();
        aside_shown.clear();
        asides = 0;
        table_ = fake_backend();
        pace_start(&table_, throw_stop);
    }
    // The virtual time a key's recorded wait of ms takes to replay.
    uint32_t replayed_ms(uint32_t ms) {
        uint32_t from = now_ms;
        pace_wait_begins();
        pace_until(ms);
        return now_ms - from;
    }
    HwBackend table_;
};

} // namespace

TEST_F(Pace, WaitsAreReplayedAsTheyPassedAndALongOneInTwoSeconds) {
    struct Case {
        uint32_t recorded, replayed;
    } cases[] = {{0, 0}, {450, 450}, {2000, 2000}, {2001, 2000}, {11700, 2000}, {600000, 2000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recorded);
        uint32_t took = replayed_ms(c.recorded);
        EXPECT_GE(took, c.replayed);
        EXPECT_LE(took, c.replayed + 10);
    }
    // A message's delay is the game's own, not the player's: it keeps its length.
    uint32_t from = now_ms;
    pace_pause(2800);
    EXPECT_GE(now_ms - from, 2800u);
    EXPECT_LE(now_ms - from, 2810u);
}

TEST_F(Pace, TheAsideSaysItIsAReplayItsSpeedAndItsPause) {
    EXPECT_NE(aside_shown.find("Replay"), std::string::npos) << aside_shown;
    EXPECT_NE(aside_shown.find("x1 "), std::string::npos) << aside_shown;
    // Twice the speed from the start: a second of recorded time in half a second.
    typed = {{0, '+'}};
    EXPECT_LE(replayed_ms(1000), 510u);
    EXPECT_NE(aside_shown.find("x2 "), std::string::npos) << aside_shown;
    // Paused for three seconds, then on at x1 (the keys are read once a step of 50 ms).
    typed = {{now_ms, ' '}, {now_ms + 3000, '-'}, {now_ms + 3000, ' '}};
    uint32_t took = replayed_ms(1000);
    EXPECT_GE(took, 3950u);
    EXPECT_LE(took, 4060u);
    typed = {{now_ms, 'p'}};
    pace_wait_begins();
    typed.push_back({now_ms + 500, HW_KEY_ENTER});
    uint32_t from = now_ms;
    pace_until(1500);
    EXPECT_LE(now_ms - from, 560u) << "Enter goes on from a pause, to the end at once";
    EXPECT_NE(aside_shown.find("at once"), std::string::npos) << aside_shown;
    EXPECT_EQ(replayed_ms(2000), 0u);
}

TEST_F(Pace, AtItsEndTheReplayStaysUntilAKeyAndEscStopsIt) {
    typed = {{now_ms + 5000, 'x'}};
    int before = asides;
    pace_wait_for_key();
    EXPECT_EQ(now_ms, 5000u) << "the last screen stays until the key";
    EXPECT_EQ(asides, before + 2);
    EXPECT_EQ(aside_shown, "") << "the line goes with the replay";
    typed = {{now_ms, HW_KEY_ESCAPE}};
    try {
        replayed_ms(1000);
        ADD_FAILURE() << "Esc did not stop the replay";
    } catch (const Stopped &stopped) {
        EXPECT_EQ(stopped.status, 0);
    }
    EXPECT_EQ(aside_shown, "");
}
