// Tests of the PNG writer: the chunks it writes and the rows packed in them.
#include "platform/png.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "tests/runner.h"
#include <map>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// Tests png_write_indexed from outside: a small picture is written to a temporary file, read back
// whole and taken apart again. png_chunks walks the chunks and checks their lengths and CRCs, with
// be32 reading the big-endian numbers, so the first test has only the contents left to compare.
// The rows are compared after unpacking, so how well they were compressed does not matter. The
// second test covers calls that must return false.
uint32_t be32(const uint8_t *at) {
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits the file after the signature into its chunks, checking every length and CRC.
std::vector<PngChunk> png_chunks(const std::vector<uint8_t> &file) {
    std::vector<PngChunk> chunks;
    // Skips the 8-byte signature, which the caller has to check first.
    size_t at = 8;
    // A chunk takes 12 bytes besides its data: 4 each for length, type and CRC.
    while (at + 12 <= file.size()) {
        uint32_t length = be32(&file[at]);
        EXPECT_LE(at + 12 + length, file.size());
        // EXPECT_LE only notes the failure and goes on, so this break keeps the reads below inside
        // the file.
        if (at + 12 + length > file.size()) break;
        PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char *>(&file[at + 4]), 4);
        chunk.data.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
        // The CRC covers the type and the data but not the length, hence the start at 4 and the 4
        // + length bytes.
        uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[at + 4], 4 + length);
        EXPECT_EQ(be32(&file[at + 8 + length]), crc) << chunk.type;
        chunks.push_back(chunk);
        at += 12 + length;
    }
    // Fails when bytes too few for a chunk are left over, or when the loop broke off early.
    EXPECT_EQ(at, file.size());
    return chunks;
}

TEST(PngWrite, PaletteImageHoldsHeaderPaletteAndUnfilteredRows) {
    const int width = 5, height = 3;
    std::vector<uint8_t> pixels;
    // Gives 3, 20, 37 up to 241, all different, so a moved or swapped pixel shows.
    for (int i = 0; i < width * height; i++)
        pixels.push_back(static_cast<uint8_t>(i * 17 + 3));
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; i++)
        palette[i] = static_cast<uint8_t>(255 - i % 256);
    std::string path = std::string(::testing::TempDir()) + "png_test_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(png_write_indexed(path.c_str(), width, height, pixels.data(), palette.data()));

    std::vector<uint8_t> file = read_file(path);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(file.size(), 8u);
    ASSERT_EQ(std::memcmp(file.data(), signature, 8), 0);

    std::vector<PngChunk> chunks = png_chunks(file);
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());

    const PngChunk &ihdr = chunks.front();
    ASSERT_EQ(ihdr.data.size(), 13u);
    EXPECT_EQ(be32(&ihdr.data[0]), static_cast<uint32_t>(width));
    EXPECT_EQ(be32(&ihdr.data[4]), static_cast<uint32_t>(height));
    EXPECT_EQ(std::vector<uint8_t>(ihdr.data.begin() + 8, ihdr.data.end()),
              (std::vector<uint8_t>{8, 3, 0, 0, 0})); // depth 8, palette, deflate, filter 0, no interlace

    std::vector<uint8_t> packed;
    bool palette_seen = false;
    for (const PngChunk &chunk : chunks) {
        if (chunk.type == "PLTE") {
            EXPECT_FALSE(palette_seen);
            EXPECT_TRUE(packed.empty()) << "PLTE must come before IDAT";
            EXPECT_EQ(chunk.data, palette);
            palette_seen = true;
        }
        // The data of all IDAT chunks forms one zlib stream, so it is joined before unpacking.
        if (chunk.type == "IDAT") packed.insert(packed.end(), chunk.data.begin(), chunk.data.end());
    }
    EXPECT_TRUE(palette_seen);

    std::vector<uint8_t> expected;
    for (int y = 0; y < height; y++) {
        // Each row starts with its filter byte, 0, which makes 3 * (1 + 5) = 18 bytes in all.
        expected.push_back(0);
        expected.insert(expected.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    }
    // With 16 bytes to spare, a few bytes too many unpack and show up in the comparison.
    std::vector<uint8_t> rows(expected.size() + 16);
    uLongf rows_size = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &rows_size, packed.data(), packed.size()), Z_OK);
    rows.resize(rows_size);
    EXPECT_EQ(rows, expected);
}

TEST(PngWrite, RefusesWhatItCannotWrite) {
    uint8_t pixels[4] = {0, 1, 2, 3};
    uint8_t palette[768] = {};
    EXPECT_FALSE(png_write_indexed("/nonexistent-dir/x.png", 2, 2, pixels, palette));
    std::string path =
        std::string(::testing::TempDir()) + "png_test_refused_" + std::to_string(getpid()) + ".png";
    // This path can be written to, so the refusal comes from the size.
    EXPECT_FALSE(png_write_indexed(path.c_str(), 0, 2, pixels, palette));
    EXPECT_FALSE(png_write_indexed(path.c_str(), 2, -1, pixels, palette));
}

} // namespace
