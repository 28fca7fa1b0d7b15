// Test support: the prompts told apart by their texts.
#include "tests/prompt.h"

#include <string>

// Maps what the player sees to a Prompt value. The message line is tried first, then fixed rows
// for screens recognised by their own text; if neither matches, the result is PROMPT_UNKNOWN.
// Within each table the first matching entry wins. prompt_name turns a value back into a word for
// reports.
Prompt prompt_read(const Screen &screen) {
    static const struct {
        const char *text;
        Prompt prompt;
    } by_message[] = {
        {"**** Strike Quickly ****", PROMPT_STRIKE},
        {"Which spell seek ye ?", PROMPT_SPELL},
        {"You have surprise... attack or retreat?", PROMPT_SURPRISE},
        {"Wilt thou leave the durnak ? (Y/N)", PROMPT_CASTLE},
        {"A stairway.... up or down ?", PROMPT_STAIRS},
        {"Are you sure you want to quit ?", PROMPT_QUIT},
        {"Enter a game slot 0-9", PROMPT_SLOT},
        {"Which direction.... ?", PROMPT_TURN},
        {"Safe on the path... which way ?", PROMPT_TURN},
        {"Your rating is now", PROMPT_RATING},
        {"Oh, what a frail shell", PROMPT_DEATH},
        {"Alarian's Amulet protects thy soul", PROMPT_REVIVAL},
    };
    std::string message = screen.message();
    // rfind from position 0 can match only at the start, so this is a prefix test: "Your rating is
    // now" matches whatever follows it.
    for (const auto &entry : by_message)
        if (message.rfind(entry.text, 0) == 0) return entry.prompt;
    static const struct {
        int row;
        const char *text;
        Prompt prompt;
    } by_screen[] = {
        {14, "Do you want to Load a game ?", PROMPT_LOAD},
        {10, "Please select a character class", PROMPT_CLASS},
        {3, "Please enter a name for your character", PROMPT_NAME},
        {SCREEN_BOTTOM_ROW, "Press SPACE to start", PROMPT_TITLE},
    };
    // Here the text may stand anywhere in its row, so indentation does not matter, but the row
    // must be the listed one.
    for (const auto &entry : by_screen)
        if (screen.row(entry.row).find(entry.text) != std::string::npos) return entry.prompt;
    return PROMPT_UNKNOWN;
}

const char *prompt_name(int prompt) {
    // Indexed by the enum's value, so the order must follow Prompt.
    static const char *const names[PROMPT_COUNT] = {
        "unknown", "title",  "load",   "slot",     "name",   "class", "turn",  "quit",
        "rating",  "castle", "stairs", "surprise", "strike", "spell", "death", "revival"};
    // An int outside 0 to 15 gives "?" instead of reading past the table.
    return prompt >= 0 && prompt < PROMPT_COUNT ? names[prompt] : "?";
}
