// Test support: a copy of the cell screen and the ways the tests read it (a cell, a row's text, the
// message line, a glyph found or counted in the map area), taken from the live grid or from a dump.
#pragma once

#include <string>
#include <utility>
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
    explicit Screen(std::vector<std::vector<ScreenCell>> rows) : cells_(std::move(rows)) {}
    // The cell grid as it stands now.
    static Screen live();

    bool empty() const { return cells_.empty(); }
    int rows() const { return static_cast<int>(cells_.size()); } // SCREEN_ROWS for a whole screen
    int columns(int y) const;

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

    bool operator==(const Screen &other) const { return cells_ == other.cells_; }

  private:
    std::vector<std::vector<ScreenCell>> cells_; // [row][column]
};
