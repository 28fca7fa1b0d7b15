// The terminal's cells: every tile two columns wide and told apart from text, blanks and other tiles.
#include "platform/term_symbols.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>

namespace {

std::string cell_text(int glyph, bool unicode) {
    char text[TERM_CELL_TEXT_SIZE];
    term_cell_text(glyph, unicode, text);
    return text;
}

// Terminal columns of a UTF-8 text, or -1 when it is not valid or holds a character without a width.
int utf8_columns(const char *text) {
    std::mbstate_t state{};
    int columns = 0;
    size_t left = std::strlen(text);
    while (left > 0) {
        wchar_t wide;
        size_t used = std::mbrtowc(&wide, text, left, &state);
        if (used == 0 || used > left) return -1;
        int width = wcwidth(wide);
        if (width < 0) return -1;
        columns += width;
        text += used;
        left -= used;
    }
    return columns;
}

} // namespace

TEST(TermSymbols, EveryTileTakesTwoColumns) {
    const char *saved = std::setlocale(LC_CTYPE, nullptr);
    std::string previous = saved ? saved : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no UTF-8 locale to measure with";
    for (int n = 0; n < GLYPH_TILE_COUNT; n++) {
        const TermSymbol &symbol = TERM_TILE_SYMBOLS[n];
        EXPECT_EQ(utf8_columns(symbol.unicode), 2) << "tile " << n << " \"" << symbol.unicode << "\"";
        ASSERT_EQ(std::strlen(symbol.ascii), 2u) << "tile " << n;
        for (int i = 0; i < 2; i++) {
            unsigned char c = static_cast<unsigned char>(symbol.ascii[i]);
            EXPECT_TRUE(c >= 32 && c <= 126) << "tile " << n << " is not plain ASCII";
        }
        EXPECT_LT(std::strlen(symbol.unicode), static_cast<size_t>(TERM_CELL_TEXT_SIZE));
    }
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(TermSymbols, EveryCellReadsAsWhatItIs) {
    for (bool unicode : {true, false}) {
        // Every glyph that shows something must look different from every other kind of glyph:
        // each text character, each tile, and the one look of blank and empty cells.
        std::set<std::string> seen;
        for (int glyph = 33; glyph <= 125; glyph++) {
            std::string text = cell_text(glyph, unicode);
            EXPECT_EQ(text, std::string(1, static_cast<char>(glyph)) + " ");
            EXPECT_TRUE(seen.insert(text).second);
        }
        for (int glyph = GLYPH_TILE_FIRST; glyph <= GLYPH_TILE_LAST; glyph++) {
            std::string text = cell_text(glyph, unicode);
            const TermSymbol &symbol = TERM_TILE_SYMBOLS[glyph - GLYPH_TILE_FIRST];
            EXPECT_EQ(text, unicode ? symbol.unicode : symbol.ascii);
            EXPECT_TRUE(seen.insert(text).second)
                << "tile " << glyph - GLYPH_TILE_FIRST << " looks like another cell";
        }
        for (int glyph : {0, 31, 32, 126, 127, 200, 223, 242, 255})
            EXPECT_EQ(cell_text(glyph, unicode), "  ");
        EXPECT_EQ(seen.count("  "), 0u) << "a cell that shows something looks blank";
    }
}
