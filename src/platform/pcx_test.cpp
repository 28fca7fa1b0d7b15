// Tests of the PCX reader and writer: round trips, the run encoding and broken files.
#include "platform/pcx.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/runner.h"

namespace {

// Checks the writer by the bytes it leaves on disk and the reader by images saved here or built by
// hand from a header and a few encoded bytes. Files are the 128-byte header, the encoded lines,
// then 769 bytes of marker and palette; the tests cut them at those offsets. The process id in the
// path keeps test processes running at the same time from overwriting each other's files, while
// one test may reuse a name from case to case.
std::string pcx_test_path(const char *name) {
    return std::string(::testing::TempDir()) + "pcx_test_" + std::to_string(getpid()) + "_" + name + ".pcx";
}

// A header as the game's files have it, with the sizes and plane count given.
std::vector<uint8_t> pcx_header(int width, int height, int bytes_per_line, int planes = 1) {
    std::vector<uint8_t> h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    // xmin and ymin stay 0, so the last column and row are stored, low byte first: a width of 5000
    // is 4999 = 0x1387, written as 0x87, 0x13.
    h[8] = static_cast<uint8_t>((width - 1) & 0xFF);
    h[9] = static_cast<uint8_t>((width - 1) >> 8);
    h[10] = static_cast<uint8_t>((height - 1) & 0xFF);
    h[11] = static_cast<uint8_t>((height - 1) >> 8);
    h[65] = static_cast<uint8_t>(planes);
    h[66] = static_cast<uint8_t>(bytes_per_line & 0xFF);
    h[67] = static_cast<uint8_t>(bytes_per_line >> 8);
    return h;
}

std::vector<uint8_t> grey_palette() {
    std::vector<uint8_t> palette(768);
    // Three bytes an entry, so entry n gets n for red, green and blue, up to 255 at byte 767.
    for (int i = 0; i < 768; i++)
        palette[i] = static_cast<uint8_t>(i / 3);
    return palette;
}

TEST(PcxRoundTrip, OddWidthLongRunsAndHighValuesComeBack) {
    PcxImage image;
    image.width = 131; // odd: the saved lines carry a padding byte
    image.height = 5;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            // Row 0 splits into runs of 63, 63 and 5. Row 1 wraps at 256, yet its 131 values stay
            // distinct because 7 is odd. Row 2 gives 63 + 1 of 192, where even the single one
            // needs a prefix, then 63 + 4 of 1.
            uint8_t v;
            if (y == 0)
                v = 255; // one run over the whole line
            else if (y == 1)
                v = static_cast<uint8_t>(x * 7 + 190); // no two alike, many >= 192
            else if (y == 2)
                v = static_cast<uint8_t>(x < 64 ? 192 : 1);
            else
                v = static_cast<uint8_t>((x / 3) % 2 ? 200 : 0);
            image.pixels.push_back(v);
        }
    std::vector<uint8_t> palette = grey_palette();
    std::string path = pcx_test_path("roundtrip");
    ASSERT_TRUE(pcx_save(path.c_str(), image, palette.data()));

    PcxImage loaded;
    ASSERT_TRUE(pcx_load(path.c_str(), &loaded));
    EXPECT_EQ(loaded.width, image.width);
    EXPECT_EQ(loaded.height, image.height);
    EXPECT_EQ(loaded.pixels, image.pixels);

    std::vector<uint8_t> bytes = read_file(path);
    // Must hold before the lines below count back from the end of the file.
    ASSERT_GT(bytes.size(), 128u + 769u);
    EXPECT_EQ(bytes[66] | bytes[67] << 8, 132); // bytes per line, even
    EXPECT_EQ(bytes[bytes.size() - 769], 12);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), bytes.end() - 768));
}

TEST(PcxSave, EncodesRunsOfAtMost63AndMarksHighValues) {
    struct Case {
        const char *name;
        std::vector<uint8_t> row;
        std::vector<uint8_t> encoded;
    };
    // A prefix is 0xC0 with the run in its low six bits: 200 equal bytes are three runs of 63 and
    // one of 11, and 0xC0 | 11 = 0xCB. The 64th nine is left alone and, being below 192, goes
    // without a prefix. Rows of odd length gain one zero.
    std::vector<Case> cases = {
        {"single low value", {5, 6}, {5, 6}},
        {"single high values", {192, 255}, {0xC1, 192, 0xC1, 255}},
        {"run of two", {7, 7}, {0xC2, 7}},
        {"run of 63, then the padding", std::vector<uint8_t>(63, 9), {0xFF, 9, 0}},
        {"run of 64", std::vector<uint8_t>(64, 9), {0xFF, 9, 9}},
        {"run of 200 of 200", std::vector<uint8_t>(200, 200), {0xFF, 200, 0xFF, 200, 0xFF, 200, 0xCB, 200}},
        {"padding is a zero", {0, 0, 3}, {0xC2, 0, 3, 0}},
    };
    std::vector<uint8_t> palette = grey_palette();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PcxImage image;
        image.width = static_cast<int>(c.row.size());
        image.height = 1;
        image.pixels = c.row;
        std::string path = pcx_test_path("encode");
        ASSERT_TRUE(pcx_save(path.c_str(), image, palette.data()));
        std::vector<uint8_t> bytes = read_file(path);
        ASSERT_EQ(bytes.size(), 128 + c.encoded.size() + 769);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 128, bytes.end() - 769), c.encoded);
    }
}

TEST(PcxSave, RefusesImagesItCannotWrite) {
    std::vector<uint8_t> palette = grey_palette();
    PcxImage wrong_size;
    wrong_size.width = 4;
    wrong_size.height = 4;
    wrong_size.pixels.assign(15, 0);
    EXPECT_FALSE(pcx_save(pcx_test_path("wrong").c_str(), wrong_size, palette.data()));
    // Width and height default to 0, which is refused before any file is opened.
    PcxImage empty;
    EXPECT_FALSE(pcx_save(pcx_test_path("empty").c_str(), empty, palette.data()));
    PcxImage fine;
    fine.width = 1;
    fine.height = 1;
    fine.pixels.assign(1, 0);
    // This image passes the size checks, so the refusal comes from opening the file.
    EXPECT_FALSE(pcx_save("/nonexistent-dir/x.pcx", fine, palette.data()));
}

TEST(PcxLoad, DropsLinePaddingAndFollowsRunsAcrossLines) {
    // 3 x 2 image with 5 bytes a line: the padding bytes (0x77, 0x55) must not show, and
    // the run of four 0x76 starts in the padding of line 0 and fills line 1.
    std::vector<uint8_t> file = pcx_header(3, 2, 5);
    std::vector<uint8_t> body = {1, 0xC1, 200, 3, 0x77, 0xC4, 0x76, 0x77, 0x55};
    file.insert(file.end(), body.begin(), body.end());
    std::string path = pcx_test_path("padding");
    write_file(path, file);
    ASSERT_EQ(read_file(path), file);

    PcxImage image;
    ASSERT_TRUE(pcx_load(path.c_str(), &image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 200, 3, 0x76, 0x76, 0x76}));
}

TEST(PcxLoad, RejectsBrokenFiles) {
    PcxImage good;
    good.width = 40;
    good.height = 30;
    // Neighbours differ by 31 modulo 256, so no runs form, and the half kept in truncated runs out
    // before the 1200 pixels are filled.
    for (int i = 0; i < 40 * 30; i++)
        good.pixels.push_back(static_cast<uint8_t>(i * 31));
    std::vector<uint8_t> palette = grey_palette();
    std::string good_path = pcx_test_path("good");
    ASSERT_TRUE(pcx_save(good_path.c_str(), good, palette.data()));
    std::vector<uint8_t> whole = read_file(good_path);
    // Cut off inside the pixel data (the palette is 769 bytes at the end).
    std::vector<uint8_t> truncated(whole.begin(), whole.begin() + 128 + (whole.size() - 128 - 769) / 2);

    std::vector<uint8_t> garbage;
    // The first byte is 0 where the reader wants 10, so the header check already refuses it.
    for (int i = 0; i < 2000; i++)
        garbage.push_back(static_cast<uint8_t>(i * 7919 >> 3));

    // The body is the good image's own, which leaves the plane count as the reason for refusal.
    std::vector<uint8_t> four_planes = pcx_header(40, 30, 40, 4);
    four_planes.insert(four_planes.end(), whole.begin() + 128, whole.end());

    std::vector<uint8_t> too_wide = pcx_header(5000, 1, 5000);
    // 80 runs of 63 give 5040 bytes, enough for the line of 5000, so it is the limit of 4096 a
    // side that refuses it and not a lack of data.
    for (int i = 0; i < 80; i++)
        too_wide.insert(too_wide.end(), {0xFF, 0});

    std::vector<uint8_t> inverted = pcx_header(4, 4, 4);
    // 9 against an xmax of 3: the order has to be tested before the unsigned subtraction, which
    // would wrap round.
    inverted[4] = 9; // xmin beyond xmax
    inverted.insert(inverted.end(), 16, 1);

    std::vector<uint8_t> short_lines = pcx_header(8, 1, 4); // fewer bytes a line than pixels
    short_lines.insert(short_lines.end(), 8, 1);

    std::vector<uint8_t> run_without_value = pcx_header(4, 1, 4);
    // A prefix as the last byte: the reader has to check for the end of the data again before
    // taking the value.
    run_without_value.push_back(0xC4);

    // Exactly 128 bytes pass the length check; the first pixel then finds no data.
    std::vector<uint8_t> header_only = pcx_header(4, 4, 4);

    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"truncated", truncated},
        {"shorter than a header", std::vector<uint8_t>(whole.begin(), whole.begin() + 100)},
        {"header only", header_only},
        {"garbage", garbage},
        {"four planes", four_planes},
        {"too wide", too_wide},
        {"xmin beyond xmax", inverted},
        {"bytes per line below width", short_lines},
        {"run without its value", run_without_value},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One path serves all cases, so the assertions below make sure that this case's bytes are
        // on disk before the reader is judged.
        std::string path = pcx_test_path("broken");
        write_file(path, c.bytes);
        ASSERT_TRUE(std::ifstream(path).is_open());
        ASSERT_EQ(read_file(path), c.bytes);
        PcxImage image;
        EXPECT_FALSE(pcx_load(path.c_str(), &image));
        // pcx_decode fills a vector of its own and touches the image only once every line is
        // decoded, so a failure halfway leaves the image as it was.
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    PcxImage image;
    EXPECT_FALSE(pcx_load("/nonexistent-dir/none.pcx", &image));
}

} // namespace
