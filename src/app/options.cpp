// The programs' options, one table, and the usage, the help and the parsing made from it.
#include "app/options.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/number_arg.h"

namespace {

// Turns constant option rows into usage text, an aligned help list and a checked command line,
// picking a program's rows by testing its bit in each row's mask. Row order is output order, and
// it also decides which neighbouring rows of a usage line merge into one bracketed choice. Parsing
// looks an argument up by either of its names and stores the result under the row's id, so
// differently named options of two programs fill the same slot. Nothing here changes shared state:
// the results go into the caller's struct, whose strings point into argv.
const unsigned GAME = OPTIONS_DURNAK | OPTIONS_PAGE;
// The bits a row carries, not its place in the table, keep the programs apart: both have a
// --replay row, told apart by mask alone.
const unsigned RUNNER = OPTIONS_HEADLESS;
// The runner's usage: its script's line, its replay's line and the line of --help and --version.
const unsigned SCRIPT_LINE = 1, REPLAY_LINE = 2, RUN_LINES = SCRIPT_LINE | REPLAY_LINE, ALONE_LINE = 4;
// durnak's: the options that stand alone, then those of a game.
const unsigned FIRST = 1, SECOND = 2;
// Said alike by both programs.
const char SHOWS_HELP[] = "show this help and exit";
const char SHOWS_VERSION[] = "show the version and exit";

} // namespace

// clang-format off
const OptionRow OPTION_ROWS[] = {
    // id, programs, name, second name, value kind, value, once, alone, refusal,
    // help,
    // address, address refused, usage lines, group, required
    {OPTION_TERMINAL, OPTIONS_DURNAK, "--terminal", nullptr, OPTION_NO_VALUE, nullptr, false, false, nullptr,
     "play (or watch a recording) in the terminal even where a\ndisplay could be opened",
     nullptr, nullptr, FIRST | SECOND, 'a', false},
    {OPTION_ALLEGRO, OPTIONS_DURNAK, "--allegro", nullptr, OPTION_NO_VALUE, nullptr, false, false, nullptr,
     "play (or watch) in the Allegro window rather than the SDL2 one",
     nullptr, nullptr, SECOND, 'a', false},
    {OPTION_SCREEN_READER, OPTIONS_DURNAK, "--screen-reader", nullptr, OPTION_NO_VALUE, nullptr, false, false, nullptr,
     "play in the terminal in plain lines, for a screen reader or a\n"
     "braille display: each text once as it appears, the status when\n"
     "it changes, the keys at each wait; no map, no colours",
     nullptr, nullptr, SECOND, 'a', false},
    {OPTION_SEED, GAME, "--seed", nullptr, OPTION_NUMBER, "N", true, false, " takes one number, 0 to 4294967295",
     "the clock that makes new worlds gives N, N + 1, ...: the same N\n"
     "and keys give the same game anywhere (N: 0 to 4294967295)",
     "seed", "?seed= takes a number of 0 to 4294967295; this world has a seed of its own.", SECOND, 'b', false},
    {OPTION_SEED, RUNNER, "--clock", "--seed", OPTION_NUMBER, "N", false, false, " takes 0 to 4294967295",
     "the seed clock's first reading (0 to 4294967295; default 1)",
     nullptr, nullptr, SCRIPT_LINE, 0, false},
    {OPTION_SCREEN, RUNNER, "--screen", nullptr, OPTION_TEXT_VALUE, "FILE", false, false, nullptr,
     "the cells at the end: glyph/colour, 40 a line, 28 lines",
     nullptr, nullptr, RUN_LINES, 0, false},
    {OPTION_RECORD, RUNNER, "--record", nullptr, OPTION_TEXT_VALUE, "FILE", false, false, nullptr,
     "the game record at the end, as a save slot holds it",
     nullptr, nullptr, RUN_LINES, 0, false},
    {OPTION_PNG, RUNNER, "--png", nullptr, OPTION_TEXT_VALUE, "FILE", false, false, nullptr,
     "the picture at the end, 640x480",
     nullptr, nullptr, RUN_LINES, 0, false},
    {OPTION_PALETTE, RUNNER, "--palette", nullptr, OPTION_TEXT_VALUE, "NAME", false, false, nullptr,
     "the --png picture in the palette NAME: default, high-contrast\nor deuteranopia",
     nullptr, nullptr, RUN_LINES, 0, false},
    {OPTION_TEXT, RUNNER, "--text", nullptr, OPTION_TEXT_VALUE, "FILE", false, false, nullptr,
     "the screen at the end as a UTF-8 terminal shows it",
     nullptr, nullptr, RUN_LINES, 0, false},
    {OPTION_TEXT_ASCII, RUNNER, "--text-ascii", nullptr, OPTION_TEXT_VALUE, "FILE", false, false, nullptr,
     "the same with ASCII symbols",
     nullptr, nullptr, RUN_LINES, 0, false},
    {OPTION_RECORDING_OUT, RUNNER, "--recording-out", nullptr, OPTION_TEXT_VALUE, "FILE", false, false, nullptr,
     "the run written as a recording too",
     nullptr, nullptr, SCRIPT_LINE, 0, false},
    {OPTION_HELP_OF, RUNNER, "--help-of", nullptr, OPTION_TEXT_VALUE, "BACK-END", false, false, nullptr,
     "F1's pages as that one shows them: sdl (the default),\nallegro, terminal or page",
     nullptr, nullptr, RUN_LINES, 0, false},
    {OPTION_REPLAY, GAME, "--replay", nullptr, OPTION_TEXT_VALUE, "FILE", true, false, " takes one recording",
     "watch a recorded game at its pace, nothing saved or recorded:\n"
     "SPACE pauses, + and - make it faster and slower, ENTER goes to\n"
     "the end at once, ESC or Q stops",
     nullptr, nullptr, SECOND, 'b', false},
    {OPTION_REPLAY, RUNNER, "--replay", nullptr, OPTION_TEXT_VALUE, "RECORDING", false, false, nullptr,
     "play a recording instead of a script; no slot is read",
     nullptr, nullptr, REPLAY_LINE, 0, true},
    {OPTION_PALETTE, OPTIONS_DURNAK, "--palette", nullptr, OPTION_TEXT_VALUE, "NAME", true, false, " takes one palette",
     "the colours: default, high-contrast (every colour 7:1 or more\n"
     "against black) or deuteranopia (for red-green colour blindness)",
     nullptr, nullptr, SECOND, 0, false},
    {OPTION_MORE_TIME, OPTIONS_DURNAK, "--more-time", nullptr, OPTION_TEXT_VALUE, "N", true, false,
     " takes one of 2, 3, 5 or untimed",
     "2, 3 or 5 times as long to answer the timed questions (the\n"
     "strike, the surprise, the spell), or untimed: no time limit",
     nullptr, nullptr, SECOND, 0, false},
    {OPTION_SLOTS, OPTIONS_DURNAK, "--slots", nullptr, OPTION_NO_VALUE, nullptr, false, true, nullptr,
     "list the save slots of the current directory and exit",
     nullptr, nullptr, FIRST, 'a', false},
    {OPTION_GAMES, OPTIONS_DURNAK, "--games", nullptr, OPTION_NO_VALUE, nullptr, false, true, nullptr,
     "list the recorded games, newest first, and the five best by\nrating, and exit",
     nullptr, nullptr, 0, 0, false},
    {OPTION_HELP, OPTIONS_DURNAK, "--help", "-h", OPTION_NO_VALUE, nullptr, false, true, nullptr,
     SHOWS_HELP,
     nullptr, nullptr, FIRST, 'a', false},
    {OPTION_HELP, RUNNER, "--help", nullptr, OPTION_NO_VALUE, nullptr, false, true, nullptr,
     SHOWS_HELP,
     nullptr, nullptr, ALONE_LINE, 'a', true},
    {OPTION_VERSION, OPTIONS_DURNAK, "--version", nullptr, OPTION_NO_VALUE, nullptr, false, true, nullptr,
     SHOWS_VERSION,
     nullptr, nullptr, FIRST, 'a', false},
    {OPTION_VERSION, RUNNER, "--version", nullptr, OPTION_NO_VALUE, nullptr, false, true, nullptr,
     SHOWS_VERSION,
     nullptr, nullptr, ALONE_LINE, 'a', true},
};
// clang-format on
const int OPTION_ROW_COUNT = sizeof OPTION_ROWS / sizeof OPTION_ROWS[0];

namespace {

// How a program's usage reads beyond its options.
struct ProgramUsage {
    unsigned program;
    const char *opening; // "Usage:" or "usage:", as each has always said it
    const char *command;
    // Line n, counted from 0, shows the rows whose usage_lines has bit 1 << n, so this count must
    // reach the highest bit in use: 3 for the runner, whose ALONE_LINE is 4 = 1 << 2.
    int lines;
    const char *operand; // the runner's SCRIPT, at the end of its first line
};

// usage_of picks from these by position, so durnak's entry must stay first and the runner's
// second.
const ProgramUsage USAGES[] = {
    {OPTIONS_DURNAK, "Usage:", "durnak", 2, nullptr},
    {OPTIONS_HEADLESS, "usage:", "durnak-headless", 3, "SCRIPT"},
};

// Any program but the runner, the page included, gets durnak's entry.
const ProgramUsage &usage_of(unsigned program) {
    return program == OPTIONS_HEADLESS ? USAGES[1] : USAGES[0];
}

// Lines of the usage are broken before this column.
const size_t USAGE_WIDTH = 80;

// A mask of several programs would match a row that belongs to any one of them.
bool takes(const OptionRow &row, unsigned program) {
    return (row.programs & program) != 0;
}

// A second name of one dash is the short form, shown first in the help and left out of the usage.
bool is_short(const char *name) {
    // The null test comes first because most rows have no second name. "-h" is short; "--seed" is
    // not.
    return name && name[0] == '-' && name[1] != '-';
}

// The value here is the placeholder from the table, such as N or FILE, not what a user typed; a
// row without one gives the bare name.
std::string with_value(const char *name, const OptionRow &row) {
    return row.value ? std::string(name) + " " + row.value : std::string(name);
}

// "--seed N" in the usage; the runner's "--clock N | --seed N".
std::string usage_text(const OptionRow &row) {
    std::string text = with_value(row.name, row);
    if (row.second_name && !is_short(row.second_name)) text += " | " + with_value(row.second_name, row);
    return text;
}

// "--seed N", "-h, --help", "--clock N, --seed N".
std::string help_label(const OptionRow &row) {
    // The placeholder follows only the long name here, while two long names each carry it below.
    if (is_short(row.second_name)) return std::string(row.second_name) + ", " + with_value(row.name, row);
    std::string label = with_value(row.name, row);
    if (row.second_name) label += ", " + with_value(row.second_name, row);
    return label;
}

// The whole argument must match, so neither an abbreviation nor "--seed=5" names an option.
bool names(const OptionRow &row, const char *argument) {
    return std::strcmp(row.name, argument) == 0 ||
           (row.second_name && std::strcmp(row.second_name, argument) == 0);
}

// The first row that fits wins, so a name must not occur twice among one program's rows. Null
// tells options_parse to try the argument as an operand.
const OptionRow *row_named(unsigned program, const char *argument) {
    for (const OptionRow &row : OPTION_ROWS)
        if (takes(row, program) && names(row, argument)) return &row;
    return nullptr;
}

} // namespace

std::string options_usage(unsigned program) {
    const ProgramUsage &usage = usage_of(program);
    std::string text;
    for (int line = 0; line < usage.lines; line++) {
        // The groups of the line: alternatives joined by " | ", bracketed unless one is required.
        std::vector<std::string> words;
        // Zero means no group is open, so the first row of each line starts a word of its own.
        char last_group = 0;
        bool bracketed = false;
        for (const OptionRow &row : OPTION_ROWS) {
            // Skipped rows leave last_group alone, so alternatives need only be neighbours on this
            // line: on durnak's first line --terminal and --slots join although many rows lie
            // between them in the table.
            if (!takes(row, program) || !(row.usage_lines & (1u << line))) continue;
            std::string alternative = usage_text(row);
            // Rows with group 0 must never join one another, hence the first test. A match also
            // means a word was pushed before, so words.back() exists.
            if (row.group && row.group == last_group) {
                std::string &group = words.back();
                // The alternative goes in before the closing bracket: "[--terminal]" has 12
                // characters, and inserting at 11 gives "[--terminal | --slots]". A required group
                // has no bracket, so the text is appended.
                group.insert(group.size() - (bracketed ? 1 : 0), " | " + alternative);
            } else {
                // The first row of a group decides its brackets for the whole group; required on a
                // later alternative has no effect.
                bracketed = !row.required;
                words.push_back(bracketed ? "[" + alternative + "]" : alternative);
            }
            last_group = row.group;
        }
        if (line == 0 && usage.operand) words.push_back(usage.operand);
        // Later lines put spaces in place of the opening word, which keeps the command names in
        // one column.
        std::string start =
            (line == 0 ? std::string(usage.opening) : std::string(std::strlen(usage.opening), ' ')) + " " +
            usage.command;
        std::string indent(start.size() + 1, ' ');
        std::string current = start;
        for (const std::string &word : words) {
            // The first test holds only once the line has a word, so a word too wide for any line
            // is placed anyway instead of leaving an empty line before it. A line of exactly 80
            // characters stays whole. On durnak's second line the first group ends at 56; the seed
            // and replay group would make it 56 + 1 + 26 = 83, so it moves down.
            if (current.size() > indent.size() && current.size() + 1 + word.size() > USAGE_WIDTH) {
                text += current + "\n";
                // The indent already includes the space that separates the command from its first
                // word.
                current = indent + word;
            } else {
                current += " " + word;
            }
        }
        // The loop writes a line out only when it breaks it, so the last piece is still pending
        // here.
        text += current + "\n";
    }
    return text;
}

std::string options_help(unsigned program) {
    // The widest label must be known before any row is written. For durnak it is
    // "--screen-reader", 15 characters, so every help text starts after 2 + 15 + 2 = 19.
    size_t width = 0;
    for (const OptionRow &row : OPTION_ROWS)
        if (takes(row, program)) width = std::max(width, help_label(row).size());
    std::string indent(2 + width + 2, ' ');
    std::string text;
    for (const OptionRow &row : OPTION_ROWS) {
        if (!takes(row, program)) continue;
        std::string label = help_label(row);
        // The subtraction cannot wrap below zero, because width is the maximum over these same
        // rows. "-h, --help" has 10 characters and gets 15 - 10 + 2 = 7 spaces.
        text += "  " + label + std::string(width - label.size() + 2, ' ');
        for (const char *at = row.help; *at; at++) {
            text += *at;
            // Continuation lines line up under the first one. A help text should not end in a
            // newline, or an indented blank line would follow it.
            if (*at == '\n') text += indent;
        }
        text += "\n";
    }
    return text;
}

// The struct should arrive fresh, since its given flags and operand decide what counts as a
// repeat. On a fault, the options before it are already stored.
OptionsVerdict options_parse(unsigned program, int argc, char **argv, OptionsParsed *parsed) {
    for (int i = 1; i < argc; i++) {
        const char *argument = argv[i];
        const OptionRow *row = row_named(program, argument);
        if (!row) {
            // Only the first operand is taken, and only by a program that has one; a second is
            // reported as unknown. An argument with a single dash that names no option, such as
            // "-x", passes as the runner's script path.
            bool operand = usage_of(program).operand && !parsed->operand &&
                           (std::strcmp(argument, "-") == 0 || std::strncmp(argument, "--", 2) != 0);
            if (!operand) return {OPTIONS_UNKNOWN, argument, nullptr};
            parsed->operand = argument;
            continue;
        }
        // An argc of 2 is the program's name and this option. The first fault in order is the one
        // told: "--help --bad" gives not alone, "--bad --help" gives unknown.
        if (row->alone && argc != 2) return {OPTIONS_NOT_ALONE, argument, row};
        // The runner's --clock and --seed share this slot, and as their row is not once, the later
        // of the two wins.
        OptionGiven &given = parsed->of[row->id];
        if (row->kind != OPTION_NO_VALUE) {
            if (i + 1 >= argc) return {OPTIONS_MISSING_VALUE, argument, row};
            // The next argument is taken as the value whatever it looks like: "--screen --png"
            // names a file "--png".
            const char *value = argv[++i];
            // Callers append the row's refusal to the argument for this fault, so a row that is
            // once or takes a number needs a refusal text. A repeat that lacks its value has
            // already been reported as missing it.
            if (row->once && given.given) return {OPTIONS_REFUSED_VALUE, argument, row};
            if (row->kind == OPTION_NUMBER && !number_arg_u32(value, &given.number))
                return {OPTIONS_REFUSED_VALUE, argument, row};
            // Numbers keep their typed text too, beside the parsed value.
            given.value = value;
        }
        // Set only after the checks, so the repeat test above sees earlier occurrences and not
        // this one.
        given.given = true;
    }
    return {};
}
