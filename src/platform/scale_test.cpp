// The picture on a bigger screen: the factors a desktop allows, the changed areas, the block copy, and sharp
// fit against a plain area mean.
#include "platform/scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

TEST(ScaleFactors, FullScreenFitsAndTheWindowStaysSmaller) {
    const struct {
        int w, h, fit, window;
    } cases[] = {
        {640, 480, 1, 1}, // the window's size as it always was, even where it fills the desktop
        {639, 480, 0, 1}, // too small for the picture
        // The window leaves a tenth of the desktop for its frame and the panels.
        {1024, 768, 1, 1},
        {1280, 960, 2, 1},
        {1281, 961, 2, 1},
        {1920, 1080, 2, 2},
        {2560, 1440, 3, 2},
        {3840, 2160, 4, 4},
        {2560, 1920, 4, 3},
        {7680, 4320, 9, 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(scale_fit_factor(c.w, c.h), c.fit) << c.w << "x" << c.h;
        ScaleView window;
        scale_window_view(&window, c.w, c.h, SCALE_WHOLE);
        EXPECT_EQ(window.factor, c.window) << c.w << "x" << c.h;
        EXPECT_EQ(window.width, PIXELS_W * c.window);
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

TEST(ScaleModes, TheWholeFactorWhereItFillsFourFifthsSharpFitElsewhere) {
    const struct {
        int w, h;
        ScaleMode mode;
    } cases[] = {
        {640, 480, SCALE_WHOLE},   {1280, 960, SCALE_WHOLE},  {1920, 1080, SCALE_WHOLE},
        {3840, 2160, SCALE_WHOLE}, {1366, 768, SCALE_SHARP},  {1600, 900, SCALE_SHARP},
        {1280, 771, SCALE_SHARP},  {1170, 2400, SCALE_SHARP}, {2000, 1200, SCALE_WHOLE},
        {2000, 1201, SCALE_SHARP},                           // 960 of 1200 rows is 80 % exactly
        {800, 2000, SCALE_WHOLE},  {801, 2000, SCALE_SHARP}, // 640 of 800 columns
        {639, 480, SCALE_SHARP},   {390, 700, SCALE_SHARP},  // smaller than the picture
    };
    for (const auto &c : cases)
        EXPECT_EQ(scale_default_mode(c.w, c.h), c.mode) << c.w << "x" << c.h;
}

TEST(ScaleView, SharpFitTakesTheSmallerScaleAndCentresThePicture) {
    const struct {
        int w, h;
        ScaleMode mode;
        int width, height, x, y;
    } cases[] = {
        {1366, 768, SCALE_SHARP, 1024, 768, 171, 0},
        {1600, 900, SCALE_SHARP, 1200, 900, 200, 0},
        {1001, 700, SCALE_SHARP, 933, 700, 34, 0},
        {1170, 2400, SCALE_SHARP, 1170, 877, 0, 761},
        {1366, 768, SCALE_WHOLE, 640, 480, 363, 144},
        {1920, 1080, SCALE_WHOLE, 1280, 960, 320, 60},
        // A window on a desktop of 1366x768 takes 1229x691 at most.
        {1229, 691, SCALE_SHARP, 921, 691, 154, 0},
        {600, 480, SCALE_WHOLE, 600, 450, 0, 15}, // whole where not even once: shrunk as sharp fit
    };
    for (const auto &c : cases) {
        ScaleView view;
        scale_view_set(&view, c.w, c.h, c.mode);
        EXPECT_EQ(view.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(view.height, c.height) << c.w << "x" << c.h;
        EXPECT_EQ(view.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(view.y, c.y) << c.w << "x" << c.h;
    }
}

// ---- Sharp fit against the plain area mean ----

const ScaleFormat RGBA = {0, 8, 16, 0xFF000000u};

struct Picture {
    std::vector<uint8_t> frame;
    uint8_t rgb[768];
};

// Noise of sixteen colours, each channel any byte: every weight and every rounding shows.
Picture noise_picture() {
    Picture picture;
    uint32_t state = 12345;
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (uint8_t &channel : picture.rgb)
        channel = static_cast<uint8_t>(next());
    picture.frame.resize(PIXELS_W * PIXELS_H);
    for (uint8_t &pixel : picture.frame)
        pixel = static_cast<uint8_t>(next() % 16);
    return picture;
}

// How much of picture pixel s (of n) lies under screen pixel i (of m), in units of 1 / m of a picture pixel.
int64_t overlap(int s, int i, int n, int m) {
    int64_t from = std::max(int64_t{s} * m, int64_t{i} * n),
            to = std::min(int64_t{s + 1} * m, int64_t{i + 1} * n);
    return std::max(int64_t{0}, to - from);
}

// The mean of the picture under screen pixel (i, j) of a width x height picture, rounded half up.
uint32_t reference_pixel(const Picture &picture, int width, int height, int i, int j) {
    int64_t total[3] = {0, 0, 0}, area = 0;
    for (int sy = j * PIXELS_H / height; sy < PIXELS_H && int64_t{sy} * height < int64_t{j + 1} * PIXELS_H;
         sy++)
        for (int sx = i * PIXELS_W / width; sx < PIXELS_W && int64_t{sx} * width < int64_t{i + 1} * PIXELS_W;
             sx++) {
            int64_t weight = overlap(sx, i, PIXELS_W, width) * overlap(sy, j, PIXELS_H, height);
            area += weight;
            for (int c = 0; c < 3; c++)
                total[c] += weight * picture.rgb[3 * picture.frame[sy * PIXELS_W + sx] + c];
        }
    uint32_t pixel = 0xFF000000u;
    for (int c = 0; c < 3; c++)
        pixel |= static_cast<uint32_t>((2 * total[c] + area) / (2 * area)) << (8 * c);
    return pixel;
}

struct Screen {
    int width, height;
    std::vector<uint32_t> pixels;
};

Screen scaled(const ScaleView &view, const Picture &picture, PixelRect area, uint32_t fill) {
    Screen screen = {view.width, view.height,
                     std::vector<uint32_t>(size_t{1} * view.width * view.height, fill)};
    PixelRect drawn = scale_picture(view, picture.frame.data(), area, picture.rgb, RGBA,
                                    reinterpret_cast<uint8_t *>(screen.pixels.data()), view.width * 4);
    PixelRect want = scale_view_area(view, area);
    EXPECT_TRUE(drawn.x1 == want.x1 && drawn.y1 == want.y1 && drawn.x2 == want.x2 && drawn.y2 == want.y2);
    return screen;
}

TEST(ScaleSharp, EveryScreenPixelIsTheAreaMeanOfThePictureUnderIt) {
    Picture picture = noise_picture();
    const PixelRect all = {0, 0, PIXELS_W - 1, PIXELS_H - 1};
    // Scales 1.6, 1.875, 2.25, 3.5, axes at different scales, a shrink, and whole factors.
    const int spaces[][2] = {{1366, 768}, {1600, 900}, {1440, 1080}, {2240, 1680}, {1001, 700},
                             {390, 700},  {640, 480},  {1280, 960},  {1920, 1440}};
    for (const auto &space : spaces) {
        ScaleView view;
        scale_view_set(&view, space[0], space[1], SCALE_SHARP);
        Screen screen = scaled(view, picture, all, 0);
        int wrong = 0;
        for (int j = 0; j < view.height; j++)
            for (int i = 0; i < view.width; i++)
                wrong += screen.pixels[size_t{1} * j * view.width + i] !=
                         reference_pixel(picture, view.width, view.height, i, j);
        EXPECT_EQ(wrong, 0) << view.width << "x" << view.height << " in " << space[0] << "x" << space[1];
        // Enlarged, no screen pixel lies over more than two picture pixels of an axis: at most one
        // blended pixel between two of the picture's.
        for (int i = 0; i < view.width && view.width >= PIXELS_W; i++) {
            ASSERT_LE(view.columns.taps[i], 2);
        }
    }
}

TEST(ScaleSharp, AtAWholeScaleItIsTheBlockCopy) {
    Picture picture = noise_picture();
    uint32_t colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] =
            0xFF000000u | picture.rgb[3 * i] | picture.rgb[3 * i + 1] << 8 | picture.rgb[3 * i + 2] << 16;
    for (int factor : {1, 2, 3}) {
        ScaleView sharp, whole;
        scale_view_set(&sharp, PIXELS_W * factor, PIXELS_H * factor + 7, SCALE_SHARP);
        scale_view_set(&whole, PIXELS_W * factor, PIXELS_H * factor + 7, SCALE_WHOLE);
        ASSERT_EQ(sharp.mode, SCALE_SHARP);
        ASSERT_EQ(whole.factor, factor);
        std::vector<uint32_t> blocks(size_t{1} * PIXELS_W * factor * PIXELS_H * factor);
        scale_copy(picture.frame.data(), {0, 0, PIXELS_W - 1, PIXELS_H - 1}, factor, colours,
                   reinterpret_cast<uint8_t *>(blocks.data()), PIXELS_W * factor * 4);
        EXPECT_TRUE(scaled(sharp, picture, {0, 0, PIXELS_W - 1, PIXELS_H - 1}, 0).pixels == blocks) << factor;
        EXPECT_TRUE(scaled(whole, picture, {0, 0, PIXELS_W - 1, PIXELS_H - 1}, 0).pixels == blocks) << factor;
    }
}

// A changed area is copied alone: the screen pixels that show it, as a full copy has them, and no other.
TEST(ScaleSharp, OnlyTheScreenPixelsOfTheChangedAreaAreDrawn) {
    Picture picture = noise_picture();
    const PixelRect areas[] = {{37, 11, 52, 29}, {0, 0, 0, 0}, {639, 479, 639, 479}, {100, 200, 355, 201}};
    for (const auto &space :
         {std::make_pair(1366, 768), std::make_pair(2240, 1680), std::make_pair(390, 700)}) {
        ScaleView view;
        scale_view_set(&view, space.first, space.second, SCALE_SHARP);
        Screen full = scaled(view, picture, {0, 0, PIXELS_W - 1, PIXELS_H - 1}, 0);
        for (const PixelRect &area : areas) {
            const uint32_t untouched = 0x12345678u;
            Screen part = scaled(view, picture, area, untouched);
            PixelRect shown = scale_view_area(view, area);
            int wrong = 0;
            for (int j = 0; j < view.height; j++)
                for (int i = 0; i < view.width; i++) {
                    size_t at = size_t{1} * j * view.width + i;
                    bool inside = i >= shown.x1 && i <= shown.x2 && j >= shown.y1 && j <= shown.y2;
                    wrong += part.pixels[at] != (inside ? full.pixels[at] : untouched);
                }
            EXPECT_EQ(wrong, 0) << space.first << "x" << space.second << " area " << area.x1 << ","
                                << area.y1;
            // Every screen pixel over a picture pixel of the area is among them.
            int x1 = area.x1 * view.width / PIXELS_W, x2 = ((area.x2 + 1) * view.width - 1) / PIXELS_W;
            EXPECT_TRUE(shown.x1 <= x1 && shown.x2 >= x2);
        }
    }
}

} // namespace
