// Reading and writing 8-bit, one-plane PCX images (the glyph sheet).
#pragma once

#include <cstdint>
#include <vector>

struct PcxImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height, row by row
};

// The largest file taken for an image: far above any glyph sheet, so that a file without end (a link to
// a device, say) is refused instead of read into memory.
enum { PCX_FILE_MAX = 4 << 20 };

// False when the bytes are not an 8-bit one-plane PCX image.
bool pcx_decode(const std::vector<uint8_t> &data, PcxImage *image);
// False when the file is missing, is not a regular file of at most PCX_FILE_MAX bytes, or is not a
// readable 8-bit one-plane PCX image.
bool pcx_load(const char *path, PcxImage *image);
// palette: 256 entries of red, green, blue, each 0-255. False when the file cannot be written.
bool pcx_save(const char *path, const PcxImage &image, const uint8_t palette[768]);
