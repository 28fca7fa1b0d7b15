// The game's palettes: its own colours, and two for players who need others (low vision, red-green
// colour blindness). A palette gives the eight colours the cells are drawn in; everything else of the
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

// Red, green and blue of colour 0-7 in the palette, each 0-63 as the picture's palette holds them.
void palette_colour(Palette palette, int colour, uint8_t rgb[3]);

// The palette the picture is drawn with: the default until another is chosen (before the back end starts,
// or again later with pixels_reset_palette).
void palette_choose(Palette palette);
Palette palette_chosen();
