// The whole game won through the real code: an autopilot finds the Amulet in a lair, its six stones on
// the tower's floors and the Helm in the temple, each stage begun from a record standing where it is played.
#include <gtest/gtest.h>

#include <cstring>

#include "game/player.h"
#include "platform/exit_status.h"
#include "scenes/class.h"
#include "tests/autopilot.h"
#include "tests/scenario_support.h"

namespace {

// The world of creation clock 11, played by a Wizard with every strength the class can hold.
const uint32_t WORLD = 11;

// The game is hard: a stage is played again with the next seed clock (the clock places treasure and so sets
// every draw that follows) until a game wins it without dying, within this many.
const uint32_t CLOCK_TRIES = 40;

// The character of the stage before, moved into the scene stack of a run that stands where the next stage
// is played, and rested as a castle leaves it.
GameRecord moved_into(const GameRecord &carried, const GameRecord &place) {
    GameRecord next = carried;
    std::memcpy(next.scenes, place.scenes, sizeof next.scenes);
    next.scene_index = place.scene_index;
    next.area_level = place.area_level;
    next.exit_turn = next.turns + 6;
    next.stamina = 150;
    return next;
}

struct Stage {
    const char *what;
    RunResult place;
    PilotGoal goal;
};

} // namespace

TEST(Campaign, TheAmuletItsSixStonesAndTheHelmAreWon) {
    GameDir dir;
    RunResult made = dir.run(new_fred("1"), WORLD);
    GameRecord hero = made.game();
    hero.combat_str = 67;
    hero.psi_str = 776;
    hero.experience = 1e8;
    RunResult swamp = enter_first(dir, made, TILE_SWAMP);
    RunResult woods = enter_first(dir, made, TILE_WOODS);
    const Stage stages[] = {
        {"the Amulet in the lair", enter_first(dir, swamp, TILE_DOOR), {1, 0, 0}},
        {"four stones on the third floor", tower_floor(dir, hero, 3), {1, 4, 0}},
        {"the fifth stone on the fourth floor", tower_floor(dir, hero, 4), {1, 5, 0}},
        {"the sixth stone on the fifth floor", tower_floor(dir, hero, 5), {1, 6, 0}},
        {"the Helm in the temple", enter_first(dir, woods, TILE_DOOR), {1, 6, 1}},
    };
    GameRecord carried = hero;
    PilotRun won;
    for (const Stage &stage : stages) {
        SCOPED_TRACE(stage.what);
        GameRecord start = moved_into(carried, stage.place.game());
        put_slot(dir, 1, start);
        PilotOptions options;
        options.goal = stage.goal;
        bool done = false;
        for (uint32_t clock = 1; clock <= CLOCK_TRIES && !done; clock++) {
            won = pilot_play(dir, load_slot(1), clock, options);
            ASSERT_TRUE(won.game.has_record) << won.game.err;
            EXPECT_EQ(won.invalid_records, 0) << "clock " << clock;
            done = won.rated && won.deaths == 0;
        }
        ASSERT_TRUE(done) << "no game of " << CLOCK_TRIES << " won the stage";
        EXPECT_EQ(won.game.status, EXIT_STATUS_INPUT_ENDED) << won.game.err;
        const GameRecord &end = won.game.record;
        EXPECT_EQ(won.game.count("You find the AMULET OF ALARIAN... empty"),
                  stage.goal.amulet - carried.amulet);
        EXPECT_EQ(won.game.count("... the stone fits !"), stage.goal.amulet_stones - carried.amulet_stones);
        EXPECT_EQ(won.game.count("You find the HELM OF EVANNA !!!!"), stage.goal.helm - carried.helm);
        EXPECT_GE(end.treasure, carried.treasure);
        EXPECT_GT(end.turns, carried.turns);
        EXPECT_TRUE(player_record_is_valid(&end));
        carried = end;
    }
    EXPECT_EQ(carried.amulet, 1);
    EXPECT_EQ(carried.amulet_stones, 6);
    EXPECT_EQ(carried.helm, 1);
    EXPECT_EQ(won.game.screen.row(SCREEN_MESSAGE_ROW).substr(0, 18), "Your rating is now");
    EXPECT_EQ(won.game.screen.row(SCREEN_MESSAGE_ROW + 1).substr(0, 27), "You have the Helm of Evanna");
    EXPECT_EQ(won.game.screen.row(SCREEN_MESSAGE_ROW + 2).substr(0, 13), "Amulet Stones");
    EXPECT_EQ(won.game.screen.row(SCREEN_MESSAGE_ROW + 2).substr(20, 2), "6 ");
}
