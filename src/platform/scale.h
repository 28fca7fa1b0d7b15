// The picture on a bigger screen: the whole factor that fits, sharp fit, where the picture stands, the
// areas a draw changed, and the copies that enlarge them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixels.h"

// The largest whole factor by which the picture fits a screen of w x h (0 when not even once).
int scale_fit_factor(int w, int h);
// The space a window may take on a desktop of w x h: room is left for the window's frame and the
// desktop's panels.
void scale_window_space(int w, int h, int *space_w, int *space_h);

// How the picture fills a space: repeated by the largest whole factor, or sharp fit, as large as the
// space allows at any scale, each screen pixel the mean of the picture's pixels under it.
enum ScaleMode { SCALE_WHOLE, SCALE_SHARP };
// The whole factor where it fills at least 80 % of the space's height or width, sharp fit otherwise.
ScaleMode scale_default_mode(int w, int h);

// Screen pixels start..start + count - 1 over picture pixels first and second (the same where one only),
// lead of PIXELS_W (or PIXELS_H) being the first one's share.
struct ScaleSpan {
    int start, count, first, second, lead;
};

// The screen pixels of one axis of the picture: for each, the first picture pixel under it and how much
// of each one it covers, in units where a screen pixel's width is PIXELS_W (or PIXELS_H): exact weights.
struct ScaleAxis {
    int size;                // screen pixels
    std::vector<int> first;  // per screen pixel, its first picture pixel
    std::vector<int> taps;   // per screen pixel, how many picture pixels it covers
    std::vector<int> offset; // per screen pixel, where its weights begin in weights
    std::vector<uint16_t> weights;
    // Enlarged, every screen pixel lies over one or two picture pixels, and the axis is a row of spans:
    // a run of screen pixels over one picture pixel, or one screen pixel over two.
    bool pairs;
    std::vector<ScaleSpan> spans;
    std::vector<int> span_of; // per screen pixel, its span
};

// The picture in a space of space_w x space_h: its size, its place, the mode and what the copy needs.
struct ScaleView {
    ScaleMode mode;
    int factor; // the whole factor, or 0 in sharp fit
    int width, height, x, y;
    ScaleAxis columns, rows;
};
// In whole mode where the picture does not fit even once, sharp fit shrinks it instead.
void scale_view_set(ScaleView *view, int space_w, int space_h, ScaleMode mode);
// The picture of a window on a desktop of desktop_w x desktop_h: as in a space of scale_window_space, the
// window being the picture's size; never smaller than the picture itself at the whole factor 1.
void scale_window_view(ScaleView *view, int desktop_w, int desktop_h, ScaleMode mode);
// The screen pixels, relative to the picture's corner, that show any of the area's pixels.
PixelRect scale_view_area(const ScaleView &view, PixelRect area);

// Where each channel goes in a screen pixel of 32 bits, and the bits every pixel has set besides
// (an opaque alpha).
struct ScaleFormat {
    int red_shift, green_shift, blue_shift;
    uint32_t fixed_bits;
};

// The one copy every back end with 32-bit pixels uses: the screen pixels that show the area, drawn into
// out (the picture's corner; pitch bytes a row) from the picture and its colours (red, green, blue of
// each palette entry, 0-255). Returns the screen pixels drawn, as scale_view_area.
PixelRect scale_picture(const ScaleView &view, const uint8_t *frame, PixelRect area, const uint8_t rgb[768],
                        ScaleFormat format, uint8_t *out, int pitch);

// The areas of the picture changed since they were last copied: a few rectangles, merged where they
// touch; when too many pile up, their bounding box.
enum { SCALE_DIRTY_MAX = 8 };
struct ScaleDirty {
    PixelRect rects[SCALE_DIRTY_MAX];
    int count;
};
void scale_dirty_add(ScaleDirty *dirty, PixelRect area);
void scale_dirty_all(ScaleDirty *dirty);

// Copies the area of the picture into out (the picture's size times factor, pitch bytes a row), each
// pixel as a factor x factor block of its colour in the screen's format, colours[palette entry].
void scale_copy(const uint8_t *frame, PixelRect area, int factor, const uint8_t colours[256], uint8_t *out,
                int pitch);
void scale_copy(const uint8_t *frame, PixelRect area, int factor, const uint16_t colours[256], uint8_t *out,
                int pitch);
void scale_copy(const uint8_t *frame, PixelRect area, int factor, const uint32_t colours[256], uint8_t *out,
                int pitch);
