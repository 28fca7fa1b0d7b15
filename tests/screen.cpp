// Test support: the screen copy and its readers.
#include "tests/screen.h"

#include "io/io.h"

// Fills a fixed grid of cells, from the live screen in one go or row by row from a dump, and reads
// it back. Lookups of a glyph, a text, the message line or the map area go through at(), which
// does the bounds checks, so a missing cell yields -1 instead of stray memory. Equality reads the
// arrays directly, up to the rows and columns kept.
Screen Screen::live() {
    Screen screen;
    screen.rows_ = SCREEN_ROWS;
    for (int y = 0; y < SCREEN_ROWS; y++) {
        screen.columns_[y] = SCREEN_COLS;
        for (int x = 0; x < SCREEN_COLS; x++)
            io_get(x, y, &screen.cells_[y][x].colour, &screen.cells_[y][x].glyph);
    }
    return screen;
}

void Screen::add_row(const std::vector<ScreenCell> &row) {
    int y = rows_++;
    // The row is counted before this test, so a dump with too many rows still compares unequal to
    // a whole screen.
    if (y >= SCREEN_ROWS) return;
    columns_[y] = static_cast<int>(row.size());
    for (int x = 0; x < columns_[y] && x < SCREEN_COLS; x++)
        cells_[y][x] = row[static_cast<size_t>(x)];
}

ScreenCell Screen::at(int x, int y) const {
    // columns() gives 0 for a row outside the grid, which covers y as well. The last test is for
    // rows counted wider than the array.
    if (x < 0 || x >= columns(y) || x >= SCREEN_COLS) return ScreenCell{-1, -1};
    return cells_[y][x];
}

bool Screen::operator==(const Screen &other) const {
    if (rows_ != other.rows_) return false;
    for (int y = 0; y < rows_ && y < SCREEN_ROWS; y++) {
        if (columns_[y] != other.columns_[y]) return false;
        for (int x = 0; x < columns_[y] && x < SCREEN_COLS; x++)
            if (cells_[y][x] != other.cells_[y][x]) return false;
    }
    return true;
}

std::string Screen::text(int x, int y, int length) const {
    std::string text;
    for (int i = 0; i < length; i++) {
        int low = glyph(x + i, y) & 255;
        // Only the low byte decides: glyph 0x120 gives 0x20, a blank.
        text += glyph_is_text(low) || low == ' ' ? static_cast<char>(low) : '?';
    }
    return text;
}

std::string Screen::row(int y) const {
    return text(0, y, SCREEN_COLS);
}

std::string Screen::message() const {
    std::string line = row(SCREEN_MESSAGE_ROW);
    size_t end = line.find_last_not_of(' ');
    // A line of nothing but blanks gives npos, hence the empty string.
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

bool Screen::find(int wanted, int *x, int *y) const {
    for (int row = 0; row < SCREEN_MAP_ROWS; row++)
        for (int column = 0; column < SCREEN_COLS; column++)
            if (glyph(column, row) == wanted) {
                *x = column;
                *y = row;
                return true;
            }
    // Without a match x and y keep what the caller had in them.
    return false;
}

int Screen::count(int wanted) const {
    int count = 0;
    for (int row = 0; row < SCREEN_MAP_ROWS; row++)
        for (int column = 0; column < SCREEN_COLS; column++)
            count += glyph(column, row) == wanted;
    return count;
}

std::vector<ScreenCell> Screen::map_area() const {
    std::vector<ScreenCell> cells;
    for (int x = 0; x < SCREEN_COLS; x++)
        for (int y = 0; y < SCREEN_MAP_ROWS; y++)
            cells.push_back(at(x, y));
    return cells;
}
