// mktiles: builds the tile file GRAPHICS.BIN from the text art of data/tiles.txt.
//
// Usage: mktiles TILES.TXT OUT.BIN
// The source holds the 18 tiles in order, each a line "tile N NAME" and 16 rows of 16
// characters: '*' the cell's colour (0x80), '.' black (0), '0'-'7' that colour number.
// Lines starting with ';' and empty lines are skipped. Anything else is refused, so a
// broken source never turns into a tile file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum { TILE_COUNT = 18, TILE_SIDE = 16, TILE_BYTES = TILE_SIDE * TILE_SIDE, CELL_COLOUR = 0x80 };

[[noreturn]] void mktiles_fail(const char *source, int line, const std::string &why) {
    if (line > 0)
        std::fprintf(stderr, "mktiles: %s:%d: %s\n", source, line, why.c_str());
    else
        std::fprintf(stderr, "mktiles: %s: %s\n", source, why.c_str());
    std::exit(1);
}

// The byte for one character of the art, or -1 for a character the key does not have.
int mktiles_pixel(char c) {
    if (c == '*') return CELL_COLOUR;
    if (c == '.') return 0;
    if (c >= '0' && c <= '7') return c - '0';
    return -1;
}

// The number of a "tile N ..." line, or -1 when the line is not one.
int mktiles_header_number(const std::string &text) {
    const std::string word = "tile ";
    if (text.compare(0, word.size(), word) != 0) return -1;
    const char *digits = text.c_str() + word.size();
    char *end = nullptr;
    long number = std::strtol(digits, &end, 10);
    if (end == digits || number < 0 || number > 999 || (*end != '\0' && *end != ' ')) return -1;
    return static_cast<int>(number);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mktiles TILES.TXT OUT.BIN\n");
        return 1;
    }
    const char *source = argv[1];
    std::ifstream in(source);
    if (!in) mktiles_fail(source, 0, "cannot be read");

    std::vector<uint8_t> tiles;
    int rows_left = 0; // rows still due for the tile being read
    int header_line = 0;
    std::string text;
    for (int number = 1; std::getline(in, text); number++) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == ';') continue;
        if (rows_left == 0) {
            int tile = mktiles_header_number(text);
            if (tile < 0) mktiles_fail(source, number, "expected a line \"tile N NAME\"");
            int expected = static_cast<int>(tiles.size() / TILE_BYTES);
            if (tile != expected)
                mktiles_fail(source, number,
                             "expected tile " + std::to_string(expected) + ", found tile " +
                                 std::to_string(tile));
            if (tile >= TILE_COUNT) mktiles_fail(source, number, "more than 18 tiles");
            rows_left = TILE_SIDE;
            header_line = number;
            continue;
        }
        if (mktiles_header_number(text) >= 0)
            mktiles_fail(source, header_line, "this tile has fewer than 16 rows");
        if (text.size() != TILE_SIDE)
            mktiles_fail(source, number,
                         "a row must be 16 characters, this one has " + std::to_string(text.size()));
        for (char c : text) {
            int pixel = mktiles_pixel(c);
            if (pixel < 0) mktiles_fail(source, number, std::string("unknown character '") + c + "'");
            tiles.push_back(static_cast<uint8_t>(pixel));
        }
        rows_left--;
    }
    if (rows_left > 0) mktiles_fail(source, header_line, "the last tile has fewer than 16 rows");
    if (tiles.size() != TILE_COUNT * TILE_BYTES)
        mktiles_fail(source, 0, "found " + std::to_string(tiles.size() / TILE_BYTES) + " tiles, expected 18");

    FILE *out = std::fopen(argv[2], "wb");
    bool ok = out && std::fwrite(tiles.data(), 1, tiles.size(), out) == tiles.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "mktiles: %s: cannot be written\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
