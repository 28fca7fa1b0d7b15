// Writing an 8-bit palette image as a PNG file.
#pragma once

#include <cstdint>

// pixels: width * height palette indexes, row by row; palette: 256 entries of red, green, blue
// (0-255). False when the file cannot be written.
bool png_write_indexed(const char *path, int width, int height, const uint8_t *pixels,
                       const uint8_t palette[768]);
