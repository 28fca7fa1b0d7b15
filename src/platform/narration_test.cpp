// The narration: what a screen reader is told of the cells drawn, the waits and the overlays.
#include "platform/narration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> said;

void note_line(const NarrationLine *line) {
    static const char *const KINDS[] = {"text", "status", "keys", "overlay"};
    said.push_back(std::string(KINDS[line->kind]) + (line->urgent ? "!" : "") + ": " + line->text);
}

// A field of the kind the status panel has, on a row of its own.
const NarrationField FIELDS[] = {{20, 0, "Stamina", 11, 9, "Stamina"}, {20, 20, "Turns", 31, 9, "Turns"}};

void write(int x, int y, const char *text) {
    narration_cells(x, y, static_cast<int>(std::strlen(text)), reinterpret_cast<const uint8_t *>(text));
}

// The message row written whole, as the game's messages are.
void message(const char *text) {
    char row[41];
    std::snprintf(row, sizeof row, "%-40s", text);
    write(0, 24, row);
}

class Narration : public ::testing::Test {
  protected:
    void SetUp() override {
        said.clear();
        narration_use_fields(FIELDS, 2);
        narration_start(note_line);
    }
    void TearDown() override { narration_use_fields(nullptr, 0); }
};

const HwWait TURN = {"5EQ", false, HW_OVERLAY_HELP | HW_OVERLAY_LOOK, true};
const HwWait STRIKE = {"HB", true, 0, false};

TEST_F(Narration, TextsOnceAsLinesTheirKeysAtTheWait) {
    const uint8_t tiles[] = {224, 230, 'a', ' ', ' ', 'b', 241};
    narration_cells(3, 2, sizeof tiles, tiles);
    write(10, 5, "Press   SPACE");
    narration_wait(&TURN);
    // Nothing new: the question stands, and is said again with its keys.
    narration_wait(&TURN);
    EXPECT_EQ(said,
              (std::vector<std::string>{
                  "text: a b",
                  "text: Press SPACE",
                  "keys: Keys: moves 1 to 9 (8 north, 2 south, 4 west, 6 east, 7 9 1 3 the diagonals), 5, "
                  "E, Q, F1 help, F3 look.",
                  "keys: Press SPACE Keys: moves 1 to 9 (8 north, 2 south, 4 west, 6 east, 7 9 1 3 the "
                  "diagonals), 5, E, Q, F1 help, F3 look.",
              }));
}

// A message that stands for a delay (the clock read while it stands) is said before it is drawn over, and
// said again when it comes back; one drawn over before the clock moved never stood, as the window shows.
TEST_F(Narration, MessagesThatStoodAreSaidOnceEach) {
    message("The way is barred");
    narration_clock_read();
    message("");
    narration_clock_read();
    message("The way is barred");
    narration_idle();
    message("Never seen");
    message("Which direction.... ?");
    narration_wait(&TURN);
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[0], "text: The way is barred");
    EXPECT_EQ(said[1], "text: The way is barred");
    EXPECT_EQ(said[2], "text: Which direction.... ?");
}

TEST_F(Narration, PanelValuesByNameWhenTheyChange) {
    write(0, 20, "Stamina    100      Turns      0   ");
    narration_idle();
    write(31, 20, "1   ");
    narration_idle();
    write(31, 20, "1   "); // drawn again as it was
    write(11, 20, "100 ");
    narration_idle();
    // Without its label the row is text like any other.
    write(0, 20, "Press Q to quit                         ");
    narration_idle();
    EXPECT_EQ(said, (std::vector<std::string>{"status: Stamina 100", "status: Turns 0", "status: Turns 1",
                                              "text: Press Q to quit"}));
}

// The question of a timed wait comes first, urgent, with its keys; the values drawn with it after them.
TEST_F(Narration, TimedQuestionBeforeAnything) {
    write(0, 20, "Stamina    90 ");
    message("**** Strike Quickly ****");
    narration_clock_read(); // the message's delay of nothing
    narration_wait(&STRIKE);
    EXPECT_EQ(said, (std::vector<std::string>{"text!: **** Strike Quickly ****", "keys!: Quick, keys: H, B.",
                                              "status: Stamina 90"}));
}

// An overlay's page is said once drawn, ended by its keys; its cells never become the screen's, so that
// the picture drawn again afterwards says nothing.
TEST_F(Narration, OverlayPagesAsLines) {
    message("Which direction.... ?");
    narration_wait(&TURN);
    said.clear();
    narration_overlay(2);
    write(0, 0, "Where you are: the overland map");
    write(0, 24, "castle: 3 north, 12 east         ");
    narration_poll();
    narration_poll();
    narration_overlay(-1);
    message("Which direction.... ?");
    narration_idle();
    EXPECT_EQ(said, (std::vector<std::string>{
                        "overlay: Where you are: the overland map", "overlay: castle: 3 north, 12 east",
                        "overlay: Keys: F3 the next page, any other key back to the game."}));
}

// A page that is a wait of its own (the end of a game's summary): its lines, then the wait's keys, each
// letter once.
TEST_F(Narration, PageWithAWaitOfItsOwn) {
    narration_overlay(0);
    write(0, 0, "Zed the Warrior");
    write(0, 27, "Play again? Y/N");
    const HwWait again = {"YyNn\x1b", false, 0, false};
    narration_wait(&again);
    EXPECT_EQ(said, (std::vector<std::string>{"overlay: Zed the Warrior", "overlay: Play again? Y/N",
                                              "keys: Keys: Y, N, Escape."}));
}

} // namespace
