// The game's palettes: its own colours, and two for players who need others (low vision, red-green
// colour blindness). A palette gives the colours of the text and of the tiles; everything else of the
// picture stays as it is.
#pragma once

#include <cstdint>
#include <string>

enum Palette { PALETTE_DEFAULT = 0, PALETTE_HIGH_CONTRAST = 1, PALETTE_DEUTERANOPIA = 2, PALETTE_COUNT = 3 };

// The palette of a name ("default", "high-contrast", "deuteranopia"); false for any other name.
bool palette_by_name(const std::string &name, Palette *out);
const char *palette_name(Palette palette);
// The names, for a help line: "default, high-contrast or deuteranopia".
std::string palette_names();

// The picture's palette entries a palette gives: the cells' colours 0-7, and 8-15 the shades the tiles
// are drawn in (the tiles' colour c is entry 8 + the light shade of c); the rest stay black.
enum { PALETTE_ENTRIES = 16 };

// Red, green and blue of entry 0-15 in the palette, each 0-63 as the picture's palette holds them.
void palette_colour(Palette palette, int entry, uint8_t rgb[3]);

// A terminal draws with its own colours: how a cell of colour 0-7 shows there. high-contrast draws every
// cell in the bright colours, text too; deuteranopia draws red as magenta, so that no two things are
// told apart by red against green alone.
struct TerminalColour {
    int colour; // 0-7, the terminal's colour of that number
    bool bright;
};
TerminalColour palette_terminal_colour(Palette palette, int colour, bool tile);

// The palette the picture is drawn with: the default until another is chosen (before the back end starts,
// or again later with pixels_reset_palette).
void palette_choose(Palette palette);
Palette palette_chosen();
