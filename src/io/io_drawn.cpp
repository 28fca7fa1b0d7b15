// The picture as the drawings that made it: each cell's last drawing, and the drawings of its neighbours
// whose ink reached into it since. A drawing clears its own cell and then inks, so drawing exactly these
// again in the order they came gives back every pixel; any earlier drawing was wiped by a later one.
#include "io/io_drawn.h"

#include <algorithm>
#include <vector>

#include "io/io.h"
#include "platform/hw.h"

namespace {

struct Drawing {
    uint64_t when;
    int x, y, colour, glyph;
};

uint64_t drawings;
Drawing last[SCREEN_ROWS][SCREEN_COLS];
// Only a sheet whose text reaches beyond its cells fills these. The same glyph in the same colour from
// the same neighbour inks the same pixels, so only its latest drawing is kept: the lists stay short.
std::vector<Drawing> ink_from_neighbours[SCREEN_ROWS][SCREEN_COLS];

} // namespace

void io_drawn_note(int x, int y, int colour, int glyph, int left, int right) {
    Drawing drawing = {++drawings, x, y, colour, glyph};
    last[y][x] = drawing;
    if (!ink_from_neighbours[y][x].empty()) ink_from_neighbours[y][x].clear();
    for (int n = std::max(0, x - left); n <= x + right && n < SCREEN_COLS; n++) {
        if (n == x) continue;
        std::vector<Drawing> &inked = ink_from_neighbours[y][n];
        inked.erase(std::remove_if(
                        inked.begin(), inked.end(),
                        [&](const Drawing &d) { return d.x == x && d.glyph == glyph && d.colour == colour; }),
                    inked.end());
        inked.push_back(drawing);
    }
}

void io_restore_picture() {
    std::vector<Drawing> again;
    again.reserve(SCREEN_ROWS * SCREEN_COLS);
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            // A cell never drawn shows what the back end started with: a blank.
            again.push_back(last[y][x].when ? last[y][x] : Drawing{0, x, y, 0, 0});
            again.insert(again.end(), ink_from_neighbours[y][x].begin(), ink_from_neighbours[y][x].end());
        }
    std::sort(again.begin(), again.end(), [](const Drawing &a, const Drawing &b) { return a.when < b.when; });
    uint64_t previous = 0;
    for (const Drawing &d : again) {
        // A drawing that reached several cells is listed for each: drawn once.
        if (d.when != 0 && d.when == previous) continue;
        previous = d.when;
        hw_draw_cell(d.x, d.y, d.colour, d.glyph);
    }
}

void io_drawn_reset() {
    drawings = 0;
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            last[y][x] = Drawing{};
            ink_from_neighbours[y][x].clear();
        }
}
