// A game controller as keys: one step a push with diagonals whole, the repeat while held, and the
// offered keys on the face buttons four at a time.
#include "platform/pad_keys.h"

#include <gtest/gtest.h>

#include "platform/codes.h"

namespace {

// Feeds the controller state hand-picked clock readings and checks the key each call returns, so
// no test has to wait or needs a device. Every test begins with a zeroed PadKeys, as the struct
// has no initial values of its own. The direction tests record what is held with pad_aim and
// collect the steps that have come due with pad_tick. The offered keys go through pad_offer and
// pad_press, where the group of four chosen by a shoulder stays in force for later presses.
PadKeys fresh() {
    PadKeys pad;
    pad_reset(&pad);
    return pad;
}

} // namespace

TEST(PadKeys, APushStepsOnceWhenItSettlesThenEveryRepeatWhileHeld) {
    PadKeys pad = fresh();
    EXPECT_EQ(pad_aim(&pad, PAD_RIGHT, 1000), 0) << "the first step waits for a diagonal's second button";
    EXPECT_EQ(pad_due_in(&pad, 1000), PAD_SETTLE_MS);
    EXPECT_EQ(pad_tick(&pad, 1000 + PAD_SETTLE_MS - 10), 0);
    EXPECT_EQ(pad_tick(&pad, 1000 + PAD_SETTLE_MS), HW_KEY_RIGHT);
    // The tick at 1040 moved the next step to 1190, so 1050 gives nothing and 1190 steps again.
    EXPECT_EQ(pad_tick(&pad, 1000 + PAD_SETTLE_MS + 10), 0) << "one step, not one a poll";
    EXPECT_EQ(pad_tick(&pad, 1000 + PAD_SETTLE_MS + PAD_REPEAT_MS), HW_KEY_RIGHT) << "held: the repeat";
    EXPECT_EQ(pad_aim(&pad, 0, 1300), 0) << "a release after the steps adds none";
    EXPECT_EQ(pad_tick(&pad, 2000), 0);
    EXPECT_EQ(pad_due_in(&pad, 2000), -1);
}

TEST(PadKeys, AShortTapStillStepsOnceOnRelease) {
    PadKeys pad = fresh();
    pad_aim(&pad, PAD_UP, 0);
    // 20 is before the step due at 40, so pad_aim returns the key itself; with nothing held after
    // that, the tick at 100 has no step left.
    EXPECT_EQ(pad_aim(&pad, 0, 20), HW_KEY_UP);
    EXPECT_EQ(pad_tick(&pad, 100), 0) << "and only once";
}

TEST(PadKeys, DiagonalsAreTakenWholeWhicheverButtonComesFirstOrGoesFirst) {
    struct Case {
        int first, both, key;
    };
    const Case cases[] = {{PAD_UP, PAD_UP | PAD_LEFT, HW_KEY_HOME},
                          {PAD_RIGHT, PAD_UP | PAD_RIGHT, HW_KEY_PGUP},
                          {PAD_DOWN, PAD_DOWN | PAD_LEFT, HW_KEY_END},
                          {PAD_RIGHT, PAD_DOWN | PAD_RIGHT, HW_KEY_PGDN}};
    for (const Case &c : cases) {
        PadKeys pad = fresh();
        pad_aim(&pad, c.first, 0);
        // The second button widens push_aim from one axis to two but leaves the step due at 40, as
        // only a push from nothing held starts the wait.
        pad_aim(&pad, c.both, 10);
        EXPECT_EQ(pad_tick(&pad, PAD_SETTLE_MS), c.key) << "settled on the diagonal";
        // A tap: one button let go first, then the other, before the step was due.
        pad = fresh();
        pad_aim(&pad, c.first, 0);
        pad_aim(&pad, c.both, 5);
        // One axis is fewer than the two in push_aim, so the diagonal is kept for the release at
        // 25.
        EXPECT_EQ(pad_aim(&pad, c.both & ~c.first, 15), 0);
        EXPECT_EQ(pad_aim(&pad, 0, 25), c.key) << "a tapped diagonal steps diagonally";
    }
}

TEST(PadKeys, OppositeDirectionsCancelAndTheStickLeansPastItsMiddle) {
    PadKeys pad = fresh();
    // The pair cancels to 0 before a push is looked for, so none begins.
    EXPECT_EQ(pad_aim(&pad, PAD_LEFT | PAD_RIGHT, 0), 0);
    EXPECT_EQ(pad_due_in(&pad, 0), -1) << "nothing held";
    EXPECT_EQ(pad_stick_aim(0, 0), 0);
    EXPECT_EQ(pad_stick_aim(PAD_STICK_LEAN - 1, -(PAD_STICK_LEAN - 1)), 0) << "inside the dead zone";
    EXPECT_EQ(pad_stick_aim(32767, 0), PAD_RIGHT);
    EXPECT_EQ(pad_stick_aim(-32768, -32768), PAD_LEFT | PAD_UP);
    EXPECT_EQ(pad_stick_aim(0, 32767), PAD_DOWN);
}

TEST(PadKeys, TheFaceButtonsGiveTheOfferedKeysFourAtATime) {
    PadKeys pad = fresh();
    pad_offer(&pad, "HBLS");
    EXPECT_EQ(pad_press(&pad, PAD_FACE_BOTTOM), 'H');
    EXPECT_EQ(pad_press(&pad, PAD_FACE_RIGHT), 'B');
    EXPECT_EQ(pad_press(&pad, PAD_FACE_LEFT), 'L');
    EXPECT_EQ(pad_press(&pad, PAD_FACE_TOP), 'S');
    pad_offer(&pad, "YN");
    EXPECT_EQ(pad_press(&pad, PAD_FACE_BOTTOM), 'Y');
    EXPECT_EQ(pad_press(&pad, PAD_FACE_RIGHT), 'N');
    EXPECT_EQ(pad_press(&pad, PAD_FACE_LEFT), 0) << "no third key on offer";
    // The slot prompt's ten digits: 0-3, the right shoulder 4-7, again 8-9, again back to 0-3.
    pad_offer(&pad, "0123456789");
    EXPECT_EQ(pad_press(&pad, PAD_FACE_TOP), '3');
    EXPECT_EQ(pad_press(&pad, PAD_SHOULDER_RIGHT), 0);
    EXPECT_EQ(pad_press(&pad, PAD_FACE_BOTTOM), '4');
    pad_press(&pad, PAD_SHOULDER_RIGHT);
    EXPECT_EQ(pad_press(&pad, PAD_FACE_RIGHT), '9');
    EXPECT_EQ(pad_press(&pad, PAD_FACE_LEFT), 0);
    // 8 + 4 = 12 is not below the count of 10, so the group returns to 0.
    pad_press(&pad, PAD_SHOULDER_RIGHT);
    EXPECT_EQ(pad_press(&pad, PAD_FACE_BOTTOM), '0');
    // From 0 the left shoulder goes to (10 - 1) / 4 * 4 = 8.
    pad_press(&pad, PAD_SHOULDER_LEFT);
    EXPECT_EQ(pad_press(&pad, PAD_FACE_BOTTOM), '8') << "the left shoulder goes back, round to the last four";
    pad_offer(&pad, "0123456789");
    EXPECT_EQ(pad_press(&pad, PAD_FACE_BOTTOM), '0') << "a new prompt starts at its first key";
    pad_offer(&pad, nullptr);
    EXPECT_EQ(pad_press(&pad, PAD_FACE_BOTTOM), 0) << "typing the name takes the keyboard";
    EXPECT_EQ(pad_press(&pad, PAD_SHOULDER_RIGHT), 0);
}
