// The picture on a bigger screen: the factors a desktop allows, the changed areas, the block copy.
#include "platform/scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ScaleFactors, FullScreenFitsAndTheWindowStaysSmaller) {
    const struct {
        int w, h, fit, window;
    } cases[] = {
        {640, 480, 1, 1}, // the window's size as it always was, even where it fills the desktop
        {639, 480, 0, 1}, // too small for the picture
        {1024, 768, 1, 1},  {1280, 960, 2, 1},  {1281, 961, 2, 2},  {1920, 1080, 2, 2},
        {2560, 1440, 3, 2}, {3840, 2160, 4, 4}, {2560, 1920, 4, 3}, {7680, 4320, 9, 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(scale_fit_factor(c.w, c.h), c.fit) << c.w << "x" << c.h;
        EXPECT_EQ(scale_window_factor(c.w, c.h), c.window) << c.w << "x" << c.h;
    }
}

TEST(ScaleDirty, TouchingAreasMergeAndTooManyBecomeTheirBoundingBox) {
    ScaleDirty dirty = {};
    scale_dirty_add(&dirty, {10, 10, 19, 19});
    scale_dirty_add(&dirty, {20, 10, 29, 19}); // beside the first
    scale_dirty_add(&dirty, {5, 5, 4, 9});     // empty: nothing to copy
    ASSERT_EQ(dirty.count, 1);
    EXPECT_EQ(dirty.rects[0].x1, 10);
    EXPECT_EQ(dirty.rects[0].x2, 29);
    scale_dirty_add(&dirty, {100, 100, 109, 109}); // apart: a rectangle of its own
    EXPECT_EQ(dirty.count, 2);
    for (int i = 2; i < SCALE_DIRTY_MAX; i++)
        scale_dirty_add(&dirty, {100 + 40 * i, 300, 109 + 40 * i, 309});
    ASSERT_EQ(dirty.count, SCALE_DIRTY_MAX);
    scale_dirty_add(&dirty, {0, 470, 9, 479});
    ASSERT_EQ(dirty.count, 1);
    const PixelRect &all = dirty.rects[0];
    EXPECT_EQ(all.x1, 0);
    EXPECT_EQ(all.y1, 10);
    EXPECT_EQ(all.x2, 100 + 40 * (SCALE_DIRTY_MAX - 1) + 9);
    EXPECT_EQ(all.y2, 479);
}

// Every pixel of the area becomes a factor x factor block of its colour; nothing outside it is written.
template <typename Pixel> void check_copy(int factor) {
    std::vector<uint8_t> frame(PIXELS_W * PIXELS_H);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = static_cast<uint8_t>(i * 7 + i / PIXELS_W);
    Pixel colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = static_cast<Pixel>(0x1000100u * i + 3);
    int width = PIXELS_W * factor, height = PIXELS_H * factor;
    int pitch = width * static_cast<int>(sizeof(Pixel)) + 8; // rows need not be packed
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * height, 0xEE);
    PixelRect area = {37, 11, 52, 29};
    std::vector<uint8_t> want = out;
    for (int y = area.y1; y <= area.y2; y++)
        for (int x = area.x1; x <= area.x2; x++)
            for (int dy = 0; dy < factor; dy++)
                for (int dx = 0; dx < factor; dx++) {
                    size_t at =
                        static_cast<size_t>(y * factor + dy) * pitch + (x * factor + dx) * sizeof(Pixel);
                    std::memcpy(&want[at], &colours[frame[y * PIXELS_W + x]], sizeof(Pixel));
                }
    scale_copy(frame.data(), area, factor, colours, out.data(), pitch);
    EXPECT_TRUE(out == want) << "factor " << factor << ", " << sizeof(Pixel) << " bytes a pixel";
}

TEST(ScaleCopy, RepeatsEachPixelAsASquareBlockInEveryScreenFormat) {
    for (int factor : {1, 2, 3, 4, 5}) {
        check_copy<uint8_t>(factor);
        check_copy<uint16_t>(factor);
        check_copy<uint32_t>(factor);
    }
}

} // namespace
