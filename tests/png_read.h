// Test support: reads back the runner's PNG (8-bit, indexed colour) as the colours of its pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 3>> palette; // the PLTE entries
    std::vector<uint8_t> pixels;                 // one palette index a pixel, rows top first
};

// False, with the reason in *why, for a file that is not such a PNG.
bool png_read(const std::string &path, PngPicture *out, std::string *why);
