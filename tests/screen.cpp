// Test support: the screen copy and its readers.
#include "tests/screen.h"

#include "io/io.h"

Screen Screen::live() {
    std::vector<std::vector<ScreenCell>> rows(SCREEN_ROWS, std::vector<ScreenCell>(SCREEN_COLS));
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++)
            io_get(x, y, &rows[y][x].colour, &rows[y][x].glyph);
    return Screen(std::move(rows));
}

int Screen::columns(int y) const {
    return y >= 0 && y < rows() ? static_cast<int>(cells_[y].size()) : 0;
}

ScreenCell Screen::at(int x, int y) const {
    if (x < 0 || x >= columns(y)) return ScreenCell{-1, -1};
    return cells_[y][x];
}

std::string Screen::text(int x, int y, int length) const {
    std::string text;
    for (int i = 0; i < length; i++) {
        int low = glyph(x + i, y) & 255;
        text += io_is_text_glyph(low) || low == ' ' ? static_cast<char>(low) : '?';
    }
    return text;
}

std::string Screen::row(int y) const {
    return text(0, y, SCREEN_COLS);
}

std::string Screen::message() const {
    std::string line = row(SCREEN_MESSAGE_ROW);
    size_t end = line.find_last_not_of(' ');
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
