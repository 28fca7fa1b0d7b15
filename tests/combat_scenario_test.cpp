// Whole fights through the headless runner: the monster line, strikes, spells, lost turns, fights won and
// lost, and death with and without the Amulet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game/player.h"
#include "platform/exit_status.h"
#include "scenes/class.h"
#include "tests/scenario_support.h"

namespace {

const std::string STRIKE_PROMPT = "**** Strike Quickly ****";
const std::string SPELL_PROMPT = "Which spell seek ye ?";
const std::string TURN_PROMPT = "Which direction.... ?";

// A Wizard on an open square of the overland map made at creation clock N, with chosen fighting values.
struct Fighter {
    uint32_t clock;
    int combat_str;
    int psi_str;
    double experience;
    int stamina;
};

// Clock 11: the first turn passed in place meets a Fire-giant (type 9: reward 10 on the overland), and the
// player has surprise. A long fight with blows on both sides.
const Fighter FIRE_GIANT = {11, 30, 60, 50.0, 100};
// Clock 22: the second turn in place meets a Wolfen (type 0: reward 1), with surprise, for a Wizard strong
// enough for every spell.
const Fighter WOLFEN = {22, 67, 700, 10000.0, 100};

GameRecord fighter(const GameDir &dir, const Fighter &f) {
    RunResult made = dir.run(new_fred("1"), f.clock);
    int x = 0, y = 0;
    EXPECT_TRUE(find_open_square(made, &x, &y));
    GameRecord record = standing_at(made.game(), x, y, GLYPH_BLANK);
    record.combat_str = f.combat_str;
    record.psi_str = f.psi_str;
    record.experience = f.experience;
    record.stamina = f.stamina;
    return record;
}

// The monster line as the status panel writes it from the record.
std::string monster_line(const GameRecord &record) {
    char values[16];
    std::snprintf(values, sizeof values, "%-3d %-3d", record.monster.strength, record.monster.psi);
    std::string line(40, ' ');
    line.replace(0, std::strlen(record.monster.name), record.monster.name);
    line.replace(20, 8, "M Str = ");
    line.replace(31, std::strlen(values), values);
    return line;
}

bool same_bytes(const GameRecord &a, const GameRecord &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(WholeFight, MonsterLineStandsOnlyWhileTheFightLasts) {
    GameDir dir;
    // Just below the first castle, so that the step after the fight rests there and the castle's question
    // stands over a freshly drawn status panel.
    GameRecord start = standing_at(fighter(dir, FIRE_GIANT), 1, 9, GLYPH_BLANK);

    RunResult asked = play_from(dir, start, "5");
    ASSERT_EQ(asked.screen.message(), "You have surprise... attack or retreat?");
    EXPECT_EQ(asked.game().in_combat, 1);
    EXPECT_EQ(asked.screen.glyph(1, 8), TILE_CASTLE);

    RunResult fighting = play_from(dir, start, "5 A");
    ASSERT_EQ(fighting.screen.message(), STRIKE_PROMPT);
    GameRecord during = fighting.game();
    EXPECT_STREQ(during.monster.name, "Fire-giant");
    EXPECT_EQ(fighting.screen.row(23), monster_line(during));
    EXPECT_EQ(fighting.screen.colour(0, 23), 6);

    RunResult rested = play_from(dir, start, "5 A " + repeated("H", 40) + "8");
    ASSERT_EQ(rested.screen.message(), "Wilt thou leave the durnak ? (Y/N)");
    EXPECT_EQ(rested.game().in_combat, 0);
    EXPECT_EQ(rested.screen.row(23), std::string(40, ' ')) << "the monster line goes with the fight";

    for (const char *retreat : {"R", "r"}) {
        RunResult fled = play_from(dir, start, std::string("5 ") + retreat);
        GameRecord after = fled.game();
        EXPECT_EQ(fled.screen.message(), TURN_PROMPT) << retreat;
        EXPECT_EQ(after.in_combat, 0);
        EXPECT_EQ(after.stamina, during.stamina) << "no blow is struck";
        EXPECT_EQ(after.experience, start.experience) << "a retreat earns nothing";
    }
}

TEST(WholeFight, EachStrikeKeyWinsTheRewardOfTheMonster) {
    GameDir dir;
    GameRecord start = fighter(dir, FIRE_GIANT);
    GameRecord by_head{};
    for (const char *key : {"H", "B", "L", "h"}) {
        SCOPED_TRACE(key);
        RunResult run = play_from(dir, start, "5 A " + repeated(key, 80));
        ASSERT_EQ(run.status, EXIT_STATUS_INPUT_ENDED) << run.err;
        ASSERT_EQ(run.screen.message(), TURN_PROMPT) << "the fight is over";
        GameRecord won = run.game();
        EXPECT_TRUE(player_record_is_valid(&won));
        EXPECT_EQ(won.in_combat, 0);
        EXPECT_EQ(won.monster.strength, 0);
        EXPECT_EQ(won.monster.psi, 0);
        EXPECT_GE(won.stamina, 1);
        EXPECT_LT(won.stamina, start.stamina) << "every strike costs stamina";
        EXPECT_EQ(won.turns, start.turns + 1) << "the whole fight lies inside one turn";
        EXPECT_EQ(won.reward, 10.0);
        EXPECT_EQ(won.experience, start.experience + 10.0);
        if (std::string(key) == "H") by_head = won;
        if (std::string(key) == "h") {
            EXPECT_TRUE(same_bytes(won, by_head)) << "keys arrive upper-cased";
        }
    }
}

TEST(WholeFight, LostTurnsCostNothingAndDrawNothing) {
    GameDir dir;
    GameRecord start = fighter(dir, FIRE_GIANT);
    const std::string rest = repeated("H", 60);
    RunResult spell_menu = play_from(dir, start, "5 A S");
    EXPECT_EQ(spell_menu.screen.message(), SPELL_PROMPT);

    // After "A" the player acts first; losing that turn leaves the fight as it would have been without
    // surprise, and so does any answer to the surprise other than A or R.
    RunResult reference = play_from(dir, start, "5 A X " + rest);
    ASSERT_EQ(reference.screen.message(), TURN_PROMPT);
    for (const char *lost :
         {"A TIMEOUT", "A S 9", "A S TIMEOUT", "A EXT X", "A 5", "A S EXT Q", "X", "TIMEOUT"}) {
        RunResult run = play_from(dir, start, std::string("5 ") + lost + " " + rest);
        EXPECT_TRUE(same_bytes(run.game(), reference.game())) << lost;
    }
    RunResult struck = play_from(dir, start, "5 A " + rest);
    EXPECT_FALSE(same_bytes(struck.game(), reference.game())) << "a strike in that turn changes the fight";
}

TEST(WholeFight, SpellsAgainstAStaggeredMonsterCostExactlyTheirPrice) {
    GameDir dir;
    GameRecord start = fighter(dir, WOLFEN);
    struct Step {
        const char *keys;
        int stamina_cost;
        bool fight_goes_on;
    };
    // The leg strike always hits (67 > 4 x 16) and staggers the Wolfen, which then loses every turn:
    // each step below is the player's alone. The PSI lance finds no PSI to attack; the sleep spell's
    // creature recovers; the energy bolt kills.
    const Step steps[] = {
        {"L", 1, true}, {"S", 0, true}, {"2", 10, true}, {"S 1", 5, true}, {"S 3", 20, false}};
    std::string keys = "5 5 A";
    GameRecord before = play_from(dir, start, keys).game();
    ASSERT_EQ(before.in_combat, 1);
    ASSERT_STREQ(before.monster.name, "Wolfen");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keys);
        keys += std::string(" ") + step.keys;
        RunResult run = play_from(dir, start, keys);
        GameRecord after = run.game();
        EXPECT_EQ(after.stamina, before.stamina - step.stamina_cost);
        EXPECT_EQ(after.in_combat, step.fight_goes_on ? 1 : 0);
        if (step.fight_goes_on) {
            EXPECT_EQ(after.monster_staggered, 1);
            EXPECT_EQ(after.experience, start.experience);
            EXPECT_EQ(run.screen.message(), std::string(step.keys) == "S" ? SPELL_PROMPT : STRIKE_PROMPT);
            EXPECT_EQ(run.screen.row(23), monster_line(after));
            if (std::string(step.keys) == "L") {
                EXPECT_LT(after.monster.strength, before.monster.strength);
            } else {
                EXPECT_EQ(after.monster.strength, before.monster.strength) << "no spell here touched it";
            }
        } else {
            EXPECT_EQ(after.monster.strength + after.monster.psi, 0);
            EXPECT_EQ(after.experience, start.experience + 1.0) << "a Wolfen is worth 1";
            EXPECT_EQ(run.screen.message(), TURN_PROMPT);
        }
        before = after;
    }
}

TEST(LostFight, DeathWithoutTheAmuletEndsTheGame) {
    struct Case {
        const char *why;
        int stamina;
        std::string keys;   // up to the blow that kills
        bool ends_on_death; // the last key is the fatal one, so the game then waits at the death text
    };
    const Case cases[] = {
        {"the Fire-giant's blows while every prompt times out", 20, "5 A " + repeated("TIMEOUT", 60), false},
        {"a strike with the last point of stamina", 1, "5 A H", true},
        {"a sleep spell that saps all strength", 5, "5 A S 1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        GameDir dir;
        Fighter weak = FIRE_GIANT;
        weak.stamina = c.stamina;
        GameRecord start = fighter(dir, weak);
        if (c.ends_on_death) {
            RunResult pause = play_from(dir, start, c.keys);
            EXPECT_EQ(pause.status, EXIT_STATUS_INPUT_ENDED) << "the death text waits for a key";
            EXPECT_EQ(pause.screen.row(SCREEN_MESSAGE_ROW).substr(0, 22), "Oh, what a frail shell");
        }
        RunResult run = play_from(dir, start, c.keys + " TIMEOUT");
        ASSERT_EQ(run.status, 0) << "the game ended by itself";
        EXPECT_EQ(run.out.rfind("The Durnak 1.0 (04-Dec-01)\n", 0), 0u);
        EXPECT_EQ(run.screen.row(SCREEN_MESSAGE_ROW).substr(0, 22), "Oh, what a frail shell");
        EXPECT_EQ(run.screen.row(SCREEN_MESSAGE_ROW + 1).substr(0, 25), "is that which we call man");
        EXPECT_EQ(run.screen.colour(0, SCREEN_MESSAGE_ROW), 1);
        GameRecord dead = run.game();
        EXPECT_EQ(dead.game_over, 1);
        EXPECT_EQ(dead.in_combat, 0);
        EXPECT_LE(dead.stamina, 0);
        EXPECT_EQ(dead.experience, FIRE_GIANT.experience) << "a lost fight earns nothing";
    }
}

TEST(LostFight, TheAmuletRevivesOnTheOverlandMapWithNothingElse) {
    GameDir dir;
    RunResult made = dir.run(new_fred("1"), 11);
    int tower_x = 0, tower_y = 0;
    ASSERT_TRUE(made.screen.find(TILE_TOWER, &tower_x, &tower_y));
    RunResult floor = step_in(dir, made.game(), tower_x, tower_y, TILE_TOWER);
    ASSERT_EQ(floor.game().scene_index, 1);
    // Deep in the tower with every goal, one point of stamina and a monster on the next turn (clock 3
    // places the floor's treasure and so sets the draws that follow).
    GameRecord rich = standing_at(floor.game(), 8, 15, GLYPH_BLANK);
    rich.amulet = 1;
    rich.amulet_stones = 6;
    rich.helm = 1;
    rich.treasure = 1234;
    rich.combat_str = 40;
    rich.psi_str = 60;
    rich.experience = 50.0;
    rich.stamina = 1;
    const uint32_t clock = 3;

    RunResult dying = play_from(dir, rich, "5", clock);
    ASSERT_EQ(dying.status, EXIT_STATUS_INPUT_ENDED);
    EXPECT_EQ(dying.screen.row(SCREEN_MESSAGE_ROW).substr(0, 34), "Alarian's Amulet protects thy soul");
    EXPECT_EQ(dying.screen.row(SCREEN_MESSAGE_ROW + 1).substr(0, 10), "Live Again");
    EXPECT_EQ(dying.screen.colour(0, SCREEN_MESSAGE_ROW), 3);

    RunResult revived = play_from(dir, rich, "5 TIMEOUT", clock);
    ASSERT_EQ(revived.screen.message(), TURN_PROMPT);
    GameRecord after = revived.game();
    EXPECT_TRUE(std::strlen(after.monster.name) > 0) << "it was a fight that killed";
    EXPECT_EQ(after.game_over, 0);
    EXPECT_EQ(after.scene_index, 0);
    EXPECT_EQ(after.scenes[0].x, tower_x) << "back on the square where the overland map was left";
    EXPECT_EQ(after.scenes[0].y, tower_y);
    EXPECT_EQ(after.scenes[0].under_glyph, TILE_TOWER);
    EXPECT_EQ(revived.screen.glyph(tower_x, tower_y), TILE_PLAYER);
    EXPECT_EQ(revived.screen.glyph(0, 0), TILE_EDGE) << "the overland map is drawn";
    EXPECT_EQ(after.area_level, 1);
    EXPECT_EQ(after.treasure, 0);
    EXPECT_EQ(after.amulet, 0);
    EXPECT_EQ(after.amulet_stones, 0);
    EXPECT_EQ(after.helm, 0);
    EXPECT_EQ(after.combat_str, 30);
    EXPECT_EQ(after.psi_str, 30);
    EXPECT_EQ(after.stamina, 100) << "150, brought down to the Wizard's cap";
    EXPECT_EQ(after.experience, rich.experience);
    EXPECT_EQ(after.turns, rich.turns + 1);
    EXPECT_TRUE(player_record_is_valid(&after));
}
