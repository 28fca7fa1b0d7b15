// A reader for the one kind of PNG the runner writes: chunks checked by name and length, the image data
// inflated with zlib and its rows unfiltered.
#include "tests/png_read.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "tests/runner.h"

namespace {

// PNG stores its integers high byte first: 00 00 01 02 reads as 258. The casts keep a top byte of
// 0x80 or more from being shifted into an int's sign bit.
uint32_t be32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Picks the neighbour nearest to a + b - c. Ties go to a, then b, and that order must match the
// encoder's or the rows decode wrongly. With a = 10, b = 20, c = 15 the estimate is 15, so c wins.
int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// A stream longer than expected makes uncompress fail. A shorter one still gives Z_OK, so only the
// final size comparison catches it.
bool inflate_all(const std::vector<uint8_t> &in, size_t expected, std::vector<uint8_t> *out) {
    out->assign(expected, 0);
    uLongf size = static_cast<uLongf>(expected);
    if (uncompress(out->data(), &size, in.data(), static_cast<uLong>(in.size())) != Z_OK) return false;
    return size == expected;
}

} // namespace

// *out is filled along the way, so after a false return it may hold part of a picture.
bool png_read(const std::string &path, PngPicture *out, std::string *why) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> file = read_file(path);
    if (file.size() < 8 || std::memcmp(file.data(), SIGNATURE, 8) != 0)
        return *why = "no PNG signature", false;
    std::vector<uint8_t> data;
    bool indexed = false;
    // The 12 bytes are a chunk's length, name and CRC. This condition also keeps the subtraction
    // in the length check from wrapping below zero.
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t length = be32(&file[at]);
        if (length > file.size() - at - 12) return *why = "a chunk runs past the end", false;
        std::string type(reinterpret_cast<const char *>(&file[at + 4]), 4);
        const uint8_t *body = &file[at + 8];
        if (type == "IHDR") {
            out->width = static_cast<int>(be32(body));
            out->height = static_cast<int>(be32(body + 4));
            indexed = length == 13 && body[8] == 8 && body[9] == 3;
        } else if (type == "PLTE") {
            out->palette.clear();
            for (uint32_t i = 0; i + 3 <= length; i += 3)
                out->palette.push_back({body[i], body[i + 1], body[i + 2]});
        } else if (type == "IDAT") {
            // The image data may be split over several IDAT chunks that form one zlib stream, so
            // they are joined before inflating.
            data.insert(data.end(), body, body + length);
        }
        at += 12 + length;
    }
    if (!indexed || out->width <= 0 || out->height <= 0) return *why = "not an 8-bit indexed picture", false;
    size_t stride = static_cast<size_t>(out->width);
    std::vector<uint8_t> raw;
    // Each row has a filter byte in front: a 3 by 2 picture inflates to 8 bytes.
    if (!inflate_all(data, (stride + 1) * static_cast<size_t>(out->height), &raw))
        return *why = "the image data does not inflate to the picture's size", false;
    out->pixels.assign(stride * static_cast<size_t>(out->height), 0);
    for (size_t y = 0; y < static_cast<size_t>(out->height); y++) {
        const uint8_t *row = &raw[y * (stride + 1)];
        uint8_t *line = &out->pixels[y * stride];
        const uint8_t *above = y > 0 ? &out->pixels[(y - 1) * stride] : nullptr;
        for (size_t x = 0; x < stride; x++) {
            // Neighbours are pixels already unfiltered, not raw bytes; those beyond the left or
            // top edge count as 0.
            int a = x > 0 ? line[x - 1] : 0, b = above ? above[x] : 0, c = above && x > 0 ? above[x - 1] : 0;
            int predicted = 0;
            switch (row[0]) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, c); break;
            default: return *why = "an unknown row filter", false;
            }
            // The sum wraps modulo 256: 250 + 10 gives 4.
            line[x] = static_cast<uint8_t>(row[1 + x] + predicted);
        }
    }
    // Callers look colours up by these indices without a check of their own. A missing palette
    // fails here too.
    for (uint8_t index : out->pixels)
        if (index >= out->palette.size()) return *why = "a pixel outside the palette", false;
    return true;
}
