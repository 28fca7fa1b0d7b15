// The picture on a bigger screen: the whole factor that fits, where the picture stands, the areas a
// draw changed, and the copy that repeats each pixel as a square block.
#pragma once

#include <cstdint>

#include "platform/pixels.h"

// The largest whole factor by which the picture fits a screen of w x h (0 when not even once).
int scale_fit_factor(int w, int h);
// The largest whole factor by which the picture stays smaller than w x h in both directions, for a
// window on a desktop of that size; at least 1, so that a window can always be had.
int scale_window_factor(int w, int h);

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
