// Writes what the page takes from its address, from the programs' table of options, as the script
// web/recordings.js reads: usage `mkoptions OUT.js`.
#include <cstdio>
#include <string>

#include "app/options.h"

// A JavaScript string of text, quoted.
static std::string quoted(const char *text) {
    std::string out = "'";
    for (const char *at = text; *at; at++) {
        // A quote or backslash in the text would end or alter the JavaScript string, so each gets
        // a backslash before it: it's comes out as 'it\'s'.
        if (*at == '\'' || *at == '\\') out += '\\';
        out += *at;
    }
    return out + "'";
}

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkoptions OUT.js\n");
        return 2;
    }
    std::string text = "// Made by the build (tools/mkoptions.cpp) from the programs' table of options, "
                       "src/app/options.cpp:\n"
                       "// each parameter of the page's address that gives the game an option.\n"
                       "'use strict';\n"
                       "var DURNAK_ADDRESS_OPTIONS = [\n";
    for (int i = 0; i < OPTION_ROW_COUNT; i++) {
        const OptionRow &row = OPTION_ROWS[i];
        // The null test must come before quoted, which reads through its pointer at once. A row
        // that passes needs its name and address_refused set too.
        if (!(row.programs & OPTIONS_PAGE) || !row.address) continue;
        // Each entry ends in a comma, even the last, which JavaScript allows without adding an
        // element.
        text += "  { parameter: " + quoted(row.address) + ", option: " + quoted(row.name) +
                ", number: " + (row.kind == OPTION_NUMBER ? "true" : "false") +
                ", refused: " + quoted(row.address_refused) + " },\n";
    }
    text += "];\n";
    std::FILE *file = std::fopen(argv[1], "w");
    // A null file stops the chain before fputs. Buffered text may only reach the disk at fclose,
    // so its result counts too.
    if (!file || std::fputs(text.c_str(), file) < 0 || std::fclose(file) != 0) {
        std::fprintf(stderr, "mkoptions: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
