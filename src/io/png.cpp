// Writing an 8-bit palette image as a PNG file, compressed with zlib.
#include "io/png.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

void png_put_u32(std::vector<uint8_t> *out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value >> 24));
    out->push_back(static_cast<uint8_t>(value >> 16));
    out->push_back(static_cast<uint8_t>(value >> 8));
    out->push_back(static_cast<uint8_t>(value));
}

// Length, type, data and a CRC over type and data.
void png_put_chunk(std::vector<uint8_t> *out, const char type[4], const uint8_t *data, size_t length) {
    png_put_u32(out, static_cast<uint32_t>(length));
    size_t type_at = out->size();
    out->insert(out->end(), type, type + 4);
    if (length > 0) out->insert(out->end(), data, data + length);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out->data() + type_at, static_cast<uInt>(4 + length));
    png_put_u32(out, static_cast<uint32_t>(crc));
}

} // namespace

bool png_write_indexed(const char *path, int width, int height, const uint8_t *pixels,
                       const uint8_t palette[768]) {
    // The size cap keeps every length within what zlib and a chunk's 32-bit length can hold.
    if (!path || !pixels || !palette || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;

    // Every row gets filter type 0 (none): the pictures are small and this keeps it plain.
    size_t row_bytes = static_cast<size_t>(width) + 1;
    std::vector<uint8_t> rows(row_bytes * static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        uint8_t *row = &rows[row_bytes * static_cast<size_t>(y)];
        row[0] = 0;
        std::memcpy(row + 1, pixels + static_cast<size_t>(width) * y, static_cast<size_t>(width));
    }
    uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(signature, signature + 8);
    std::vector<uint8_t> header;
    png_put_u32(&header, static_cast<uint32_t>(width));
    png_put_u32(&header, static_cast<uint32_t>(height));
    const uint8_t rest[5] = {8, 3, 0, 0, 0}; // depth 8, palette, deflate, adaptive filters, no interlace
    header.insert(header.end(), rest, rest + 5);
    png_put_chunk(&out, "IHDR", header.data(), header.size());
    png_put_chunk(&out, "PLTE", palette, 768);
    png_put_chunk(&out, "IDAT", packed.data(), packed_size);
    png_put_chunk(&out, "IEND", nullptr, 0);

    FILE *file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
