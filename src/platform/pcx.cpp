// Reading and writing 8-bit, one-plane, run-length encoded PCX images.
#include "platform/pcx.h"

#include <algorithm>
#include <cstdio>

#include "platform/regular_file.h"

namespace {

enum {
    PCX_HEADER_SIZE = 128,
    PCX_MAX_SIDE = 4096,
    PCX_PALETTE_MARKER = 12,
    PCX_RUN_FLAG = 0xC0,
    PCX_MAX_RUN = 63,
};

unsigned pcx_word(const std::vector<uint8_t> &data, size_t at) {
    return static_cast<unsigned>(data[at]) | static_cast<unsigned>(data[at + 1]) << 8;
}

void pcx_put_word(uint8_t *at, unsigned value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

// Encodes one scan line (padding included) as runs of at most 63; a single byte below 192
// stands for itself, anything else needs a run prefix.
void pcx_encode_line(const uint8_t *line, int length, std::vector<uint8_t> *out) {
    int i = 0;
    while (i < length) {
        uint8_t value = line[i];
        int run = 1;
        while (i + run < length && run < PCX_MAX_RUN && line[i + run] == value)
            run++;
        if (run > 1 || value >= PCX_RUN_FLAG) out->push_back(static_cast<uint8_t>(PCX_RUN_FLAG | run));
        out->push_back(value);
        i += run;
    }
}

} // namespace

bool pcx_load(const char *path, PcxImage *image) {
    if (!path || !image) return false;
    std::vector<uint8_t> data;
    return regular_file_read(path, PCX_FILE_MAX, &data) == FILE_READ_OK && pcx_decode(data, image);
}

bool pcx_decode(const std::vector<uint8_t> &data, PcxImage *image) {
    if (!image || data.size() < PCX_HEADER_SIZE) return false;

    // Manufacturer 10, version 5, RLE, 8 bits, one plane: the only kind the game writes.
    if (data[0] != 10 || data[1] != 5 || data[2] != 1 || data[3] != 8 || data[65] != 1) return false;
    unsigned xmin = pcx_word(data, 4), ymin = pcx_word(data, 6);
    unsigned xmax = pcx_word(data, 8), ymax = pcx_word(data, 10);
    unsigned bytes_per_line = pcx_word(data, 66);
    if (xmax < xmin || ymax < ymin) return false;
    unsigned width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (width > PCX_MAX_SIDE || height > PCX_MAX_SIDE) return false;
    if (bytes_per_line < width || bytes_per_line > 2 * PCX_MAX_SIDE) return false;

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    size_t at = PCX_HEADER_SIZE;
    // A run may carry over into the next line, so the count left is kept across lines.
    unsigned run = 0;
    uint8_t value = 0;
    for (unsigned y = 0; y < height; y++) {
        for (unsigned x = 0; x < bytes_per_line; x++) {
            while (run == 0) { // a run of length 0 adds nothing; take the next
                if (at >= data.size()) return false;
                uint8_t byte = data[at++];
                if ((byte & PCX_RUN_FLAG) == PCX_RUN_FLAG) {
                    if (at >= data.size()) return false;
                    run = byte & PCX_MAX_RUN;
                    value = data[at++];
                } else {
                    run = 1;
                    value = byte;
                }
            }
            run--;
            if (x < width) pixels[static_cast<size_t>(y) * width + x] = value;
        }
    }
    // What follows is the 256-colour palette (marker 12 and 768 bytes); the game draws with
    // its own colours, so it is not needed and a missing one is no fault.

    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->pixels.swap(pixels);
    return true;
}

bool pcx_save(const char *path, const PcxImage &image, const uint8_t palette[768]) {
    if (!path || !palette) return false;
    if (image.width <= 0 || image.height <= 0 || image.width > PCX_MAX_SIDE || image.height > PCX_MAX_SIDE)
        return false;
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) return false;

    // Lines are padded to an even number of bytes, as readers expect.
    int bytes_per_line = image.width + (image.width & 1);
    std::vector<uint8_t> out(PCX_HEADER_SIZE, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    pcx_put_word(&out[8], static_cast<unsigned>(image.width - 1));
    pcx_put_word(&out[10], static_cast<unsigned>(image.height - 1));
    pcx_put_word(&out[12], 72);
    pcx_put_word(&out[14], 72);
    out[65] = 1;
    pcx_put_word(&out[66], static_cast<unsigned>(bytes_per_line));
    pcx_put_word(&out[68], 1); // colour palette

    std::vector<uint8_t> line(static_cast<size_t>(bytes_per_line), 0);
    for (int y = 0; y < image.height; y++) {
        const uint8_t *row = &image.pixels[static_cast<size_t>(y) * image.width];
        std::copy(row, row + image.width, line.begin());
        pcx_encode_line(line.data(), bytes_per_line, &out);
    }
    out.push_back(PCX_PALETTE_MARKER);
    out.insert(out.end(), palette, palette + 768);

    FILE *file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
