// Writing an 8-bit palette image as a PNG file, compressed with zlib.
#include "platform/png.h"

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef DURNAK_NO_ZLIB
// Where zlib is not at hand (the WebAssembly build) the image data goes in stored deflate blocks, with the
// checksums worked out here: a larger file, the same picture.
#include <cstdint>
typedef unsigned long uLong;
typedef unsigned long uLongf;
typedef unsigned int uInt;
#define Z_NULL nullptr
#define Z_OK 0
#define Z_BEST_COMPRESSION 9

static uLong crc32(uLong crc, const uint8_t *data, uInt length) {
    if (!data) return 0;
    uint32_t c = static_cast<uint32_t>(crc) ^ 0xffffffffu;
    for (uInt i = 0; i < length; i++) {
        c ^= data[i];
        for (int bit = 0; bit < 8; bit++)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c ^ 0xffffffffu;
}

static uLong compressBound(uLong length) {
    return 2 + length + 5 * (length / 65535 + 1) + 4;
}

static int compress2(uint8_t *out, uLongf *out_size, const uint8_t *in, uLong length, int) {
    size_t at = 0;
    out[at++] = 0x78; // deflate, 32 KiB window
    out[at++] = 0x01;
    uLong done = 0;
    do {
        uLong block = length - done < 65535 ? length - done : 65535;
        out[at++] = done + block == length ? 1 : 0; // last block?, stored
        out[at++] = static_cast<uint8_t>(block);
        out[at++] = static_cast<uint8_t>(block >> 8);
        out[at++] = static_cast<uint8_t>(~block);
        out[at++] = static_cast<uint8_t>(~block >> 8);
        std::memcpy(out + at, in + done, block);
        at += block;
        done += block;
    } while (done < length);
    uint32_t a = 1, b = 0;
    for (uLong i = 0; i < length; i++) {
        a = (a + in[i]) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        out[at++] = static_cast<uint8_t>(adler >> shift);
    *out_size = at;
    return Z_OK;
}
#else
#include <zlib.h>
#endif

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
