// Entry module: start-up, title screen, the turn loop with its movement step, death, and the exit text.
#include "game/main.h"

#include <cstdio>
#include <cstring>

#include "game/ending.h"
#include "game/help.h"
#include "game/log_pages.h"
#include "game/look.h"
#include "game/message_log.h"
#include "game/player.h"
#include "game/player_panel.h"
#include "io/io.h"
#include "platform/recording.h"
#include "scenes/class.h"

// The one record of the run. Static, so that the headless runner can still dump it after the game.
static GameRecord game_record;
// Null until game_play has a created or loaded character, then the address of game_record.
// past_game_replay tests this to tell a game with figures from one left before a character
// existed.
static const GameRecord *live_record = nullptr;

const char *const GAME_VERSION_LINE = "The Durnak 1.0 (04-Dec-01)";

const GameRecord *game_live_record() {
    return live_record;
}

void write_centred(int row, int colour, const char *text) {
    // The screen is 40 columns wide, so half the length is taken off column 20: the 10 characters
    // of "The Durnak" start at column 15, and a full line of 40 starts at column 0. A text of 42
    // or more would give a negative column.
    int len = static_cast<int>(std::strlen(text));
    io_write(20 - len / 2, row, colour, text);
}

void show_title() {
    static const char *const instructions[] = {
        "The Durnak is an adventure game in which",
        "you will explore the durnak itself,",
        "Woods, Swamps The temple of Y'Naigoth",
        "Vounims Lair and The Tower of Zaexon.",
        "First you will be asked to chose your",
        "character. Next you will see a map of",
        "the durnak with your character at the",
        "left hand safe castle You will be asked",
        "in which direction you wish to move. To",
        "move your character you press one of the",
        "keys 1-9 on the numeric pad. You will",
        "find treasure,explore the woods, swamps",
        "and mysterious buildings and fight",
        "monsters. If you have to fight a monster",
        "you must press a button on the words",
        "'STRIKE QUICKLY'. 'H' for HEAD 'B' for",
        "BODY 'L' for LEGS 'S' for SPELL 1 to 3.",
        "To see your rating press E. To exit,",
        "press Q.",
    };
    io_clear_screen();
    write_centred(0, COLOUR_YELLOW, "The Durnak");
    write_centred(SCREEN_LAST_ROW, COLOUR_CYAN, "Press SPACE to start");
    int row = 2;
    // The 19 lines fill rows 2 to 20, which leaves the prompt on the last row clear; much more
    // text would run into it.
    for (const char *line : instructions)
        write_centred(row++, COLOUR_GREEN, line);
    io_overlay_topic_next(HELP_TITLE);
    io_get_key_from(" ");
}

void move_player(GameRecord *record, int key) {
    // The entry is taken once: a step that leaves the scene still restores this entry on a block.
    SceneEntry *entry = record_scene(record);
    // Sent while the entry still holds the old square, because the coordinates change just below
    // and the scene could no longer tell where the figure stood.
    class_message(MSG_HIDE, record, nullptr);
    int old_x = entry->x, old_y = entry->y;
    // The digits are read as they lie on the numeric pad: 7 to 9 go up a row, 1 to 3 down, and the
    // remainder by 3 gives the column, 1 for left and 0 for right. Key 7 gives remainder 1, so up
    // and left; 5 has remainder 2 and changes neither coordinate. A 0 works out like 3, down and
    // right.
    int d = key - '0';
    if (d > 6) entry->y = old_y - 1;
    if (d <= 3) entry->y = old_y + 1;
    int r = d % 3;
    if (r == 1) entry->x = old_x - 1;
    if (r == 0) entry->x = old_x + 1;
    // Starts as blocked, so a step counts only if the scene's answer says so; a scene that leaves
    // the result alone bars the way.
    int result = MOVE_BLOCKED;
    class_message(MSG_CHECK_MOVE, record, &result);
    if (result == MOVE_BLOCKED) {
        // The new square was written into the entry for the check, so a refusal has to put both
        // coordinates back before MSG_SHOW. The 10 stamina may bring it to 0 or below, which
        // turn_loop looks at after this returns.
        entry->x = old_x;
        entry->y = old_y;
        record->stamina -= 10;
        ending_note_harm(record, "a barred step (\"The way is barred\")");
        player_message("The way is barred", 200);
    }
    class_message(MSG_SHOW, record, nullptr);
    // Barred steps and resting on 5 count as turns too.
    record->turns += 1;
    // Only MOVE_OK brings on the arrival. Any result other than the two tested here keeps the new
    // coordinates but sends no MSG_ARRIVE.
    if (result == MOVE_OK) class_message(MSG_ARRIVE, record, nullptr);
    player_show_status(record);
}

// The two lines under the message row at a death or a new life, kept in the message log as shown.
static void last_words(int colour, const char *first, const char *second) {
    io_write(0, SCREEN_MESSAGE_ROW, colour, first);
    io_write(0, SCREEN_MESSAGE_ROW + 1, colour, second);
    message_log_add(first);
    message_log_add(second);
}

void player_death(GameRecord *record) {
    // The amulet is used up by one death: it goes together with its stones, the helm and the
    // treasure. Stamina returns to 150, so turn_loop carries on, while experience, turns, name and
    // class stay as they were.
    if (record->amulet == 1) {
        record->treasure = 0;
        record->amulet = 0;
        record->amulet_stones = 0;
        record->helm = 0;
        record->combat_str = 30;
        record->psi_str = 30;
        record->stamina = 150;
        last_words(COLOUR_YELLOW, "Alarian's Amulet protects thy soul", "Live Again");
        ending_revived();
        io_wait_key(999);
        // The new life begins in scene 0, the one player_create sets up as the overland. The index
        // must change before the redraw and MSG_SHOW, which work from the record's current scene.
        record->scene_index = 0;
        player_redraw(record);
        class_message(MSG_SHOW, record, nullptr);
        return;
    }
    last_words(COLOUR_RED, "Oh, what a frail shell", "is that which we call man");
    io_wait_key(3000);
    // This flag is what ends turn_loop; nothing here leaves the loop directly.
    record->game_over = 1;
    ending_died(record);
}

static bool is_path(int glyph) {
    return glyph == TILE_PATH_UP || glyph == TILE_PATH_DOWN;
}

static void turn_loop(GameRecord *record) {
    while (record->game_over == 0) {
        player_show_status(record);
        // The prompt fills the message row whole: clearing it first would only draw it twice.
        io_clear_area(0, PANEL_MONSTER_ROW, SCREEN_COLS - 1, PANEL_MONSTER_ROW);
        io_clear_area(0, SCREEN_MESSAGE_ROW + 1, SCREEN_COLS - 1, SCREEN_BOTTOM_ROW);
        if (is_path(record_scene(record)->under_glyph))
            player_message("Safe on the path... which way ? ", 0);
        else
            player_message("Which direction.... ?", 0);
        io_overlay_topic_next(HELP_TURN);
        // Rest, the rating and quitting; the moves come from the cursor keys too.
        int key = io_get_move_key("5EQ") & 255;
        if (key == 'Q') {
            player_message("Are you sure you want to quit ?", 0);
            io_overlay_topic_next(HELP_QUIT);
            if ((io_get_key("YN") & 255) == 'Y') {
                record->game_over = 1;
                ending_quit();
            }
            player_message("", 0);
        }
        if (key == 'E') player_show_rating(record);
        // The rest key 5 takes this way as well: move_player checks and shows the same square
        // again and counts the turn.
        if (key >= '0' && key <= '9') move_player(record, key);
        // Tested after the key has been dealt with, so it catches stamina lost to a barred step as
        // well as to whatever met the player on arrival.
        if (record->stamina <= 0) player_death(record);
    }
}

void game_prepare() {
    io_overlay_set_source(OVERLAY_HELP, help_page);
    io_overlay_set_source(OVERLAY_LOG, log_page);
    io_overlay_set_source(OVERLAY_LOOK, look_page);
}

const GameRecord *game_play() {
    GameRecord *record = &game_record;
    // The record is static and game_play can run many times in one process, so what the last game
    // left must be wiped. live_record goes back to null with it, or a game left at the title would
    // show the earlier one's record.
    std::memset(record, 0, sizeof *record);
    live_record = nullptr;
    message_log_clear();
    ending_reset();
    char name[NAME_BUFFER_SIZE] = {0};

    show_title();
    if (!player_load(record)) {
        int class_number = enter_character(name);
        player_create(class_number, record);
        // Must follow player_create, which clears the whole record and writes a name of its own.
        // The buffer holds eight letters and the closing zero.
        std::strcpy(record->name, name);
    }
    live_record = record;
    recording_character(record->name);
    player_redraw(record);
    class_message(MSG_SHOW, record, nullptr);

    turn_loop(record);
    // Reached only when turn_loop returns; a replay stopped by an exception leaves game_play
    // before this.
    recording_game_ends(live_record);
    return live_record;
}

void game_farewell() {
    std::printf("%s\n", GAME_VERSION_LINE);
    std::printf("A game of the woods, swamps, buildings and monsters of the durnak.\n");
    std::printf("Thank you for playing.\n");
}

int game_main() {
    game_prepare();
    io_init();
    game_play();
    io_term();
    // Printed after io_term, so the lines go out once the back end has been shut down.
    game_farewell();
    // Written out by the program's main, which reports a failure to write it.
    return 0;
}
