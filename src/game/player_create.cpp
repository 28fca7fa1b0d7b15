// Character creation: the name entry, the class menu, the class table and the record of a new game.
#include <cstring>

#include "game/help.h"
#include "game/main.h"
#include "game/player.h"
#include "io/io.h"
#include "io/rng.h"
#include "scenes/class.h"

// Asks for a name and a class, and builds the record a new game starts from. enter_character runs
// the two screens and touches no record: the name goes into the caller's buffer and the class
// number is returned. The caller hands that number to player_create, which clears the record,
// starts scene 0 and then copies the row of the class table into it.
static const char MODULE_NAME[] = "player";

enum { NAME_LETTERS_MAX = 8, MENU_CLASSES = 5 };

struct PlayerClass {
    const char *name;
    double psi_factor;
    double combat_factor;
    int combat_str;
    int psi_str;
};

// Numbers 1-5 pick a row; every other number the last, which the menu does not offer.
static const PlayerClass PLAYER_CLASSES[] = {
    {"Wizard", 2.0, 0.2, 22, 28},  {"Thinker", 1.5, 0.75, 24, 26}, {"Barbarian", 0.5, 2.0, 28, 22},
    {"Warrior", 1.0, 1.5, 26, 24}, {"Cleric", 1.25, 1.0, 25, 25},  {"Dolt", 1.0, 1.0, 20, 20},
};

// Class 4 gives index 3, the Warrior; 0 or 9 gives index 5, the row after the menu's, so no number
// reaches outside the table.
static const PlayerClass *player_class(int class_number) {
    if (class_number >= 1 && class_number <= MENU_CLASSES) return &PLAYER_CLASSES[class_number - 1];
    return &PLAYER_CLASSES[MENU_CLASSES];
}

static bool key_is_letter(int key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

static int key_lower(int key) {
    return (key >= 'A' && key <= 'Z') ? key - 'A' + 'a' : key;
}

static void player_enter_name(char *name) {
    io_clear_screen();
    write_centred(3, COLOUR_YELLOW, "Please enter a name for your character");
    size_t length = 0;
    name[0] = '\0';
    int key;
    // The dashes are drawn before the name on each pass, so a letter taken back turns into a dash
    // again: "Fred" becomes "Fre-----". Enter ends the loop only once there is at least one
    // letter.
    do {
        io_write(16, 6, COLOUR_BLUE, "--------");
        io_write(16, 6, COLOUR_WHITE, name);
        io_overlay_topic_next(HELP_NAME);
        key = io_get_key();
        if (key == HW_KEY_BACKSPACE && length > 0) name[--length] = '\0';
        // A ninth letter is ignored: eight and the closing zero fill the NAME_BUFFER_SIZE bytes
        // the caller provides.
        if (key_is_letter(key) && length < NAME_LETTERS_MAX) {
            // Keys arrive upper-cased: only the first letter stays a capital.
            int letter = length > 0 ? key_lower(key) : key;
            name[length++] = static_cast<char>(letter);
            name[length] = '\0';
        }
    } while (length == 0 || key != HW_KEY_ENTER);
}

static int player_choose_class() {
    write_centred(10, COLOUR_YELLOW, "Please select a character class");
    for (int i = 0; i < MENU_CLASSES; i++) {
        // Every second row, so the five classes stand on rows 12 to 20.
        int row = 12 + 2 * i;
        io_put(10, row, COLOUR_CYAN, '1' + i);
        io_write(20, row, COLOUR_GREEN, PLAYER_CLASSES[i].name);
    }
    static const char CLASS_KEYS[] = "12345";
    static_assert(sizeof CLASS_KEYS - 1 == MENU_CLASSES, "a key for each class of the menu");
    io_overlay_topic_next(HELP_CLASS);
    return io_get_key(CLASS_KEYS) - '0';
}

int enter_character(char *name) {
    IO_CHECK(name, MODULE_NAME);
    player_enter_name(name);
    return player_choose_class();
}

void player_create(int class_number, GameRecord *record) {
    IO_CHECK(record, MODULE_NAME);
    // Clears every scene entry as well, so nothing of an earlier game stays behind.
    std::memset(record, 0, sizeof *record);
    rng_srand(rng_clock());
    record->scene_index = 0;
    record->scenes[0].kind = KIND_OVERLAND;
    record->scenes[0].seed = rng_rand();
    // The scene is started only after its index, kind and seed are set. The character's values are
    // written after it, so they hold whatever the start did to those fields.
    class_message(MSG_START, record, nullptr);

    record->experience = 5.0;
    record->treasure = 0;
    record->turns = 0;
    record->game_over = 0;
    record->helm = 0;
    record->amulet_stones = 0;
    record->amulet = 0;
    record->stamina = 150;
    record->in_combat = 0;
    std::strcpy(record->name, "John Doe");

    // The name and numbers are copied, so the record keeps no pointer into the table.
    const PlayerClass *chosen = player_class(class_number);
    std::strcpy(record->class_name, chosen->name);
    record->psi_factor = chosen->psi_factor;
    record->combat_factor = chosen->combat_factor;
    record->combat_str = chosen->combat_str;
    record->psi_str = chosen->psi_str;
}
