// The programs' options, one table: each option's name, its value, its help and the programs that take
// it. The usage, the help's list of options and the parsing of durnak and durnak-headless come from it,
// and so does the list of what the page takes from its address (tools/mkoptions.cpp writes it).
// A new option is one more row here, and its effect in the program.
#pragma once

#include <cstdint>
#include <string>

// The programs, as bits of a row's `programs`.
enum : unsigned {
    OPTIONS_DURNAK = 1,
    OPTIONS_HEADLESS = 2,
    OPTIONS_PAGE = 4, // the page's address (?seed=N)
};

// What an option sets, whatever its name in each program.
enum OptionId {
    OPTION_TERMINAL,
    OPTION_ALLEGRO,
    OPTION_SCREEN_READER,
    OPTION_SEED, // the runner's --clock
    OPTION_SCREEN,
    OPTION_RECORD,
    OPTION_PNG,
    OPTION_TEXT,
    OPTION_TEXT_ASCII,
    OPTION_RECORDING_OUT,
    OPTION_HELP_OF,
    OPTION_REPLAY,
    OPTION_PALETTE,
    OPTION_MORE_TIME,
    OPTION_SLOTS,
    OPTION_GAMES,
    OPTION_HELP,
    OPTION_VERSION,
    OPTION_COUNT
};

enum OptionValueKind {
    OPTION_NO_VALUE,
    OPTION_NUMBER, // 0 to 4294967295, decimal or 0x hex (number_arg_u32)
    OPTION_TEXT_VALUE,
};

struct OptionRow {
    OptionId id;
    unsigned programs;
    const char *name;
    const char *second_name; // another name for the same option, or nullptr: "-h" is listed before the name
    OptionValueKind kind;
    const char *value;   // the value's name in the usage and the help ("N", "FILE"), or nullptr
    bool once;           // given again, it is refused with `refusal`
    bool alone;          // only with no other argument (--help, --version, --slots)
    const char *refusal; // after the name typed, when its value is refused
    const char *help;    // the help's text for it, lines separated by '\n'
    const char *address; // the page's address parameter that gives it ("seed" for ?seed=N), or nullptr
    const char *address_refused; // the page's note when that parameter's value is refused
    // Where the usage shows it: the bits of its lines (1: the first); rows of a line with the same group
    // letter are alternatives, in brackets unless the line requires one of them.
    unsigned usage_lines;
    char group;
    bool required;
};

extern const OptionRow OPTION_ROWS[];
extern const int OPTION_ROW_COUNT;

// The usage's lines of program ("Usage: durnak [...]\n..."), and the help's list of its options.
std::string options_usage(unsigned program);
std::string options_help(unsigned program);

struct OptionGiven {
    bool given = false;
    const char *value = nullptr; // as typed
    uint32_t number = 0;         // an OPTION_NUMBER's value
};

struct OptionsParsed {
    OptionGiven of[OPTION_COUNT];
    const char *operand = nullptr; // the runner's SCRIPT
};

// Why a command line is refused, and the argument that is at fault.
enum OptionsFault {
    OPTIONS_FINE,
    OPTIONS_UNKNOWN,       // no option of the program, or an operand too many
    OPTIONS_NOT_ALONE,     // an option that stands alone among others
    OPTIONS_MISSING_VALUE, // the last argument, an option that takes a value
    OPTIONS_REFUSED_VALUE, // a bad value, or an option given once again (the row's refusal)
};

struct OptionsVerdict {
    OptionsFault fault = OPTIONS_FINE;
    const char *argument = nullptr;
    const OptionRow *row = nullptr;
};

// Reads argv as program takes it, in order, up to the first fault. The runner takes one operand: "-" or
// any argument that does not begin with "--".
OptionsVerdict options_parse(unsigned program, int argc, char **argv, OptionsParsed *parsed);
