// mkfont: builds the glyph sheet FONT.PCX from the text glyphs of data/font.txt.
//
// Usage: mkfont FONT.TXT OUT.PCX
// The source holds one entry per character code 33-125: a line "glyph CODE ..." and 16 rows
// of 8 characters, '#' ink and '.' paper. Lines starting with ';' and empty lines are skipped.
// Each glyph is doubled in width to 16 x 16, pushed to the left edge of its 32 x 32 box and
// given a width marker, so the game can centre it in a cell.
#include "platform/pcx.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum {
    FONT_FIRST = 33,
    FONT_LAST = 125,
    FONT_ROWS = 16,
    FONT_COLUMNS = 8,
    SHEET_W = 512,
    SHEET_H = 192,
    BOX = 32,
    GLYPH_TOP = 4, // image rows by+4 .. by+19
    MARKER_ROW = 1,
    INK = 1,
    MARKER = 255,
};

struct SourceLine {
    int number;
    std::string text;
};

[[noreturn]] void mkfont_fail(const char *source, int line, const std::string &why) {
    if (line > 0)
        std::fprintf(stderr, "mkfont: %s:%d: %s\n", source, line, why.c_str());
    else
        std::fprintf(stderr, "mkfont: %s: %s\n", source, why.c_str());
    std::exit(1);
}

std::vector<SourceLine> mkfont_read(const char *source) {
    std::ifstream in(source);
    if (!in) mkfont_fail(source, 0, "cannot be read");
    std::vector<SourceLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        number++;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == ';') continue;
        lines.push_back({number, text});
    }
    return lines;
}

// The code of a "glyph CODE ..." line, or 0 when the line is not one.
int mkfont_header_code(const std::string &text) {
    const std::string word = "glyph ";
    if (text.compare(0, word.size(), word) != 0) return 0;
    const char *digits = text.c_str() + word.size();
    char *end = nullptr;
    long code = std::strtol(digits, &end, 10);
    if (end == digits || (*end != '\0' && *end != ' ')) return 0;
    if (code < FONT_FIRST || code > FONT_LAST) return -1;
    return static_cast<int>(code);
}

// Doubles the glyph's width, shifts its ink to the box's left edge and writes the marker.
void mkfont_place(PcxImage *sheet, int code, const std::vector<std::string> &rows) {
    int box = code - 32;
    int bx = BOX * (box % 16), by = BOX * (box / 16);
    int leftmost = 2 * FONT_COLUMNS, rightmost = -1;
    for (const std::string &row : rows)
        for (int c = 0; c < FONT_COLUMNS; c++)
            if (row[c] == '#') {
                if (2 * c < leftmost) leftmost = 2 * c;
                if (2 * c + 1 > rightmost) rightmost = 2 * c + 1;
            }
    int width = 0;
    if (rightmost >= 0)
        width = rightmost - leftmost + 1;
    else
        leftmost = 0;

    for (int r = 0; r < FONT_ROWS; r++)
        for (int c = 0; c < 2 * FONT_COLUMNS; c++)
            if (rows[r][c / 2] == '#') {
                int x = bx + 1 + c - leftmost, y = by + GLYPH_TOP + r;
                sheet->pixels[static_cast<size_t>(y) * SHEET_W + x] = INK;
            }
    sheet->pixels[static_cast<size_t>(by + MARKER_ROW) * SHEET_W + bx + 1 + width] = MARKER;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkfont FONT.TXT OUT.PCX\n");
        return 1;
    }
    const char *source = argv[1];
    std::vector<SourceLine> lines = mkfont_read(source);

    PcxImage sheet;
    sheet.width = SHEET_W;
    sheet.height = SHEET_H;
    sheet.pixels.assign(static_cast<size_t>(SHEET_W) * SHEET_H, 0);
    std::vector<bool> seen(FONT_LAST + 1, false);

    size_t at = 0;
    while (at < lines.size()) {
        const SourceLine &header = lines[at++];
        int code = mkfont_header_code(header.text);
        if (code == 0) mkfont_fail(source, header.number, "expected a line \"glyph CODE\"");
        if (code < 0) mkfont_fail(source, header.number, "the code must lie in 33-125");
        if (seen[code]) mkfont_fail(source, header.number, "glyph " + std::to_string(code) + " comes twice");
        seen[code] = true;

        std::vector<std::string> rows;
        while (rows.size() < FONT_ROWS) {
            if (at >= lines.size())
                mkfont_fail(source, header.number,
                            "glyph " + std::to_string(code) + " has fewer than 16 rows");
            const SourceLine &row = lines[at++];
            if (mkfont_header_code(row.text) != 0)
                mkfont_fail(source, header.number,
                            "glyph " + std::to_string(code) + " has fewer than 16 rows");
            if (row.text.size() != FONT_COLUMNS || row.text.find_first_not_of("#.") != std::string::npos)
                mkfont_fail(source, row.number, "a row must be 8 characters of '#' and '.'");
            rows.push_back(row.text);
        }
        mkfont_place(&sheet, code, rows);
    }
    for (int code = FONT_FIRST; code <= FONT_LAST; code++)
        if (!seen[code]) mkfont_fail(source, 0, "glyph " + std::to_string(code) + " is missing");

    // Only the pixel values matter to the game; the palette just makes the sheet viewable.
    uint8_t palette[768] = {};
    palette[3 * INK] = palette[3 * INK + 1] = palette[3 * INK + 2] = 255;
    palette[3 * MARKER] = 255;
    if (!pcx_save(argv[2], sheet, palette)) {
        std::fprintf(stderr, "mkfont: %s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
