// The picture as the drawings that made it: each cell's last drawing, and the drawings of its neighbours
// whose ink reached into it since. A drawing clears its own cell and then inks, so drawing exactly these
// again in the order they came gives back every pixel; any earlier drawing was wiped by a later one.
#include "io/io_drawn.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "io/io.h"
#include "platform/hw.h"

namespace {

struct Drawing {
    uint64_t when;
    int x, y, colour, glyph;
};

uint64_t drawings;
// Each cell's last drawing: when (0: never; the cells of a row drawn in one call share it) and what, the
// glyph in the low byte and the colour in the three bits above it (the bits above those are ignored).
uint64_t last_when[SCREEN_ROWS][SCREEN_COLS];
uint16_t last_look[SCREEN_ROWS][SCREEN_COLS];
// Only a sheet whose text reaches beyond its cells fills these. The same glyph in the same colour from
// the same neighbour inks the same pixels, so only its latest drawing is kept: the lists stay short.
std::vector<Drawing> ink_from_neighbours[SCREEN_ROWS][SCREEN_COLS];
// Whether any of those lists has been filled since the last reset: never with the usual sheet.
bool neighbours_inked = false;

} // namespace

void io_drawn_note(int x, int y, int colour, int glyph, int left, int right) {
    Drawing drawing = {++drawings, x, y, colour, glyph};
    last_when[y][x] = drawing.when;
    last_look[y][x] = static_cast<uint16_t>(glyph | colour << 8);
    if (!ink_from_neighbours[y][x].empty()) ink_from_neighbours[y][x].clear();
    for (int n = std::max(0, x - left); n <= x + right && n < SCREEN_COLS; n++) {
        if (n == x) continue;
        std::vector<Drawing> &inked = ink_from_neighbours[y][n];
        inked.erase(std::remove_if(
                        inked.begin(), inked.end(),
                        [&](const Drawing &d) { return d.x == x && d.glyph == glyph && d.colour == colour; }),
                    inked.end());
        inked.push_back(drawing);
        neighbours_inked = true;
    }
}

void io_drawn_note_row(int x, int y, const uint16_t *looks, int count) {
    // One drawing: its cells are told apart by their places, drawn from left to right.
    std::fill(last_when[y] + x, last_when[y] + x + count, ++drawings);
    std::memcpy(last_look[y] + x, looks, static_cast<size_t>(count) * sizeof *looks);
    if (!neighbours_inked) return;
    for (int i = 0; i < count; i++)
        ink_from_neighbours[y][x + i].clear();
}

void io_restore_picture() {
    std::vector<Drawing> again;
    again.reserve(SCREEN_ROWS * SCREEN_COLS);
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            // A cell never drawn shows what the back end started with: a blank.
            int look = last_look[y][x];
            again.push_back(Drawing{last_when[y][x], x, y, look >> 8 & COLOUR_LAST, look & 255});
            again.insert(again.end(), ink_from_neighbours[y][x].begin(), ink_from_neighbours[y][x].end());
        }
    auto order = [](const Drawing &d) { return std::make_tuple(d.when, d.y, d.x); };
    std::sort(again.begin(), again.end(),
              [&](const Drawing &a, const Drawing &b) { return order(a) < order(b); });
    for (size_t i = 0; i < again.size(); i++) {
        const Drawing &d = again[i];
        // A drawing that reached several cells is listed for each: drawn once.
        if (d.when != 0 && i > 0 && order(again[i - 1]) == order(d)) continue;
        hw_draw_cell(d.x, d.y, d.colour, d.glyph);
    }
}

void io_drawn_reset() {
    drawings = 0;
    neighbours_inked = false;
    std::memset(last_when, 0, sizeof last_when);
    std::memset(last_look, 0, sizeof last_look);
    for (auto &row : ink_from_neighbours)
        for (std::vector<Drawing> &inked : row)
            inked.clear();
}
