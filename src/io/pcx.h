// Reading and writing 8-bit, one-plane PCX images (the glyph sheet).
#pragma once

#include <cstdint>
#include <vector>

struct PcxImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height, row by row
};

// False when the file is missing or is not a readable 8-bit one-plane PCX image.
bool pcx_load(const char *path, PcxImage *image);
// palette: 256 entries of red, green, blue, each 0-255. False when the file cannot be written.
bool pcx_save(const char *path, const PcxImage &image, const uint8_t palette[768]);
