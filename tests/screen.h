// Test support: a copy of the cell screen and the ways the tests read it (a cell, a row's text, the
// message line, a glyph found or counted in the map area), taken from the live grid or from a dump.
#pragma once

#include <string>
#include <vector>

#include "io/io.h"

struct ScreenCell {
    int glyph = 0;
    int colour = 0;
    bool operator==(const ScreenCell &other) const { return glyph == other.glyph && colour == other.colour; }
    bool operator!=(const ScreenCell &other) const { return !(*this == other); }
    bool operator<(const ScreenCell &other) const {
        return glyph != other.glyph ? glyph < other.glyph : colour < other.colour;
    }
};

class Screen {
  public:
    Screen() = default; // no screen at all: a run that wrote none
    // The cell grid as it stands now.
    static Screen live();
    // Adds the next row, as read from a dump. Rows and cells beyond the screen's size are counted
    // but not kept.
    void add_row(const std::vector<ScreenCell> &row);

    bool empty() const { return rows_ == 0; }
    int rows() const { return rows_; } // SCREEN_ROWS for a whole screen
    int columns(int y) const { return y >= 0 && y < rows_ && y < SCREEN_ROWS ? columns_[y] : 0; }

    // A cell off the screen (or missing from a cut dump) reads as glyph -1, colour -1.
    ScreenCell at(int x, int y) const;
    int glyph(int x, int y) const { return at(x, y).glyph; }
    int colour(int x, int y) const { return at(x, y).colour; }

    // Text as it shows: a cell whose glyph's low byte is a text character or a blank gives that
    // character, any other cell (a tile, a cell never drawn, one off the screen) gives '?'.
    std::string text(int x, int y, int length) const;
    std::string row(int y) const;
    // The message line, its trailing blanks cut.
    std::string message() const;

    // The first square of the map area, row by row, that holds the glyph; false if there is none.
    bool find(int glyph, int *x, int *y) const;
    // How many squares of the map area hold the glyph.
    int count(int glyph) const;
    // The map area, column by column.
    std::vector<ScreenCell> map_area() const;

    bool operator==(const Screen &other) const;

  private:
    int rows_ = 0;
    int columns_[SCREEN_ROWS] = {};
    ScreenCell cells_[SCREEN_ROWS][SCREEN_COLS];
};
