// The palettes' colours. The default is the game's own: each colour bit at full strength. high-contrast
// lifts every colour to at least 7:1 against the black background (the dark blue and the reds were far
// below); deuteranopia spreads the colours along the blue-yellow axis and in lightness, so that no two
// of them meet under red-green colour blindness.
#include "platform/palette.h"

namespace {

struct PaletteColours {
    const char *name;
    uint8_t rgb[PALETTE_ENTRIES][3]; // 0-63; 0-7 the cells' colours, 8-15 the lighter shades of the tiles
};

const PaletteColours PALETTES[PALETTE_COUNT] = {
    {"default",
     {{0, 0, 0},
      {63, 0, 0},
      {0, 63, 0},
      {63, 63, 0},
      {0, 0, 63},
      {63, 0, 63},
      {0, 63, 63},
      {63, 63, 63},
      {21, 21, 21},
      {21, 21, 63},
      {21, 63, 21},
      {21, 63, 63},
      {63, 21, 21},
      {63, 21, 63},
      {63, 63, 21},
      {63, 63, 63}}},
    // The tiles in the very colours of the text: lighter shades of these would only crowd them.
    {"high-contrast",
     {{0, 0, 0},
      {63, 28, 28},
      {0, 63, 0},
      {63, 63, 0},
      {35, 40, 63},
      {63, 30, 63},
      {0, 63, 63},
      {63, 63, 63},
      {63, 63, 63},
      {35, 40, 63},
      {0, 63, 0},
      {0, 63, 63},
      {63, 28, 28},
      {63, 30, 63},
      {63, 63, 0},
      {63, 63, 63}}},
    {"deuteranopia",
     {{0, 0, 0},
      {63, 20, 0},
      {0, 50, 27},
      {63, 63, 0},
      {12, 27, 60},
      {50, 18, 35},
      {10, 43, 57},
      {63, 63, 63},
      {63, 63, 63},
      {12, 27, 60},
      {0, 50, 27},
      {10, 43, 57},
      {63, 20, 0},
      {50, 18, 35},
      {63, 63, 0},
      {63, 63, 63}}},
};

Palette chosen = PALETTE_DEFAULT;

} // namespace

bool palette_by_name(const std::string &name, Palette *out) {
    for (int p = 0; p < PALETTE_COUNT; p++)
        if (name == PALETTES[p].name) {
            *out = static_cast<Palette>(p);
            return true;
        }
    return false;
}

const char *palette_name(Palette palette) {
    return PALETTES[palette].name;
}

std::string palette_names() {
    std::string names;
    for (int p = 0; p < PALETTE_COUNT; p++) {
        if (p > 0) names += p + 1 == PALETTE_COUNT ? " or " : ", ";
        names += PALETTES[p].name;
    }
    return names;
}

void palette_colour(Palette palette, int entry, uint8_t rgb[3]) {
    for (int k = 0; k < 3; k++)
        rgb[k] = PALETTES[palette].rgb[entry & (PALETTE_ENTRIES - 1)][k];
}

TerminalColour palette_terminal_colour(Palette palette, int colour, bool tile) {
    colour &= 7;
    if (palette == PALETTE_DEUTERANOPIA && colour == 1) colour = 5;
    // Tiles show their colour in the lighter shade, text in the plain one, but for high-contrast.
    return {colour, tile || palette == PALETTE_HIGH_CONTRAST};
}

void palette_choose(Palette palette) {
    chosen = palette;
}

Palette palette_chosen() {
    return chosen;
}
