// The picture on a bigger screen: factors, changed areas and the block-repeating copy.
#include "platform/scale.h"

#include <algorithm>
#include <cstring>

int scale_fit_factor(int w, int h) {
    return std::max(0, std::min(w / PIXELS_W, h / PIXELS_H));
}

int scale_window_factor(int w, int h) {
    // Strictly smaller: the window's frame and the desktop's panels need some room.
    return std::max(1, std::min((w - 1) / PIXELS_W, (h - 1) / PIXELS_H));
}

static bool scale_touch(const PixelRect &a, const PixelRect &b) {
    return a.x1 <= b.x2 + 1 && b.x1 <= a.x2 + 1 && a.y1 <= b.y2 + 1 && b.y1 <= a.y2 + 1;
}

static void scale_grow(PixelRect *into, const PixelRect &area) {
    into->x1 = std::min(into->x1, area.x1);
    into->y1 = std::min(into->y1, area.y1);
    into->x2 = std::max(into->x2, area.x2);
    into->y2 = std::max(into->y2, area.y2);
}

void scale_dirty_add(ScaleDirty *dirty, PixelRect area) {
    if (area.x2 < area.x1 || area.y2 < area.y1) return;
    for (int i = 0; i < dirty->count; i++) {
        if (!scale_touch(dirty->rects[i], area)) continue;
        scale_grow(&dirty->rects[i], area);
        return;
    }
    if (dirty->count < SCALE_DIRTY_MAX) {
        dirty->rects[dirty->count++] = area;
        return;
    }
    for (int i = 1; i < dirty->count; i++)
        scale_grow(&dirty->rects[0], dirty->rects[i]);
    scale_grow(&dirty->rects[0], area);
    dirty->count = 1;
}

void scale_dirty_all(ScaleDirty *dirty) {
    dirty->rects[0] = {0, 0, PIXELS_W - 1, PIXELS_H - 1};
    dirty->count = 1;
}

// One row of the area, each pixel repeated; a factor known when compiling unrolls the repeat.
template <typename Pixel, int FACTOR>
static void scale_row(const uint8_t *from, int width, int factor, const Pixel colours[256], Pixel *to) {
    if (FACTOR > 0) factor = FACTOR;
    for (int x = 0; x < width; x++) {
        Pixel colour = colours[from[x]];
        for (int again = 0; again < factor; again++)
            *to++ = colour;
    }
}

template <typename Pixel>
static void scale_copy_as(const uint8_t *frame, PixelRect area, int factor, const Pixel colours[256],
                          uint8_t *out, int pitch) {
    int width = area.x2 - area.x1 + 1;
    size_t row_bytes = static_cast<size_t>(width) * factor * sizeof(Pixel);
    for (int y = area.y1; y <= area.y2; y++) {
        const uint8_t *from = frame + y * PIXELS_W + area.x1;
        uint8_t *first = out + static_cast<size_t>(y) * factor * pitch + area.x1 * factor * sizeof(Pixel);
        Pixel *to = reinterpret_cast<Pixel *>(first);
        switch (factor) {
        case 1: scale_row<Pixel, 1>(from, width, factor, colours, to); break;
        case 2: scale_row<Pixel, 2>(from, width, factor, colours, to); break;
        case 3: scale_row<Pixel, 3>(from, width, factor, colours, to); break;
        case 4: scale_row<Pixel, 4>(from, width, factor, colours, to); break;
        default: scale_row<Pixel, 0>(from, width, factor, colours, to); break;
        }
        // The block's other rows are the same as its first.
        for (int again = 1; again < factor; again++)
            std::memcpy(first + static_cast<size_t>(again) * pitch, first, row_bytes);
    }
}

void scale_copy(const uint8_t *frame, PixelRect area, int factor, const uint8_t colours[256], uint8_t *out,
                int pitch) {
    scale_copy_as(frame, area, factor, colours, out, pitch);
}
void scale_copy(const uint8_t *frame, PixelRect area, int factor, const uint16_t colours[256], uint8_t *out,
                int pitch) {
    scale_copy_as(frame, area, factor, colours, out, pitch);
}
void scale_copy(const uint8_t *frame, PixelRect area, int factor, const uint32_t colours[256], uint8_t *out,
                int pitch) {
    scale_copy_as(frame, area, factor, colours, out, pitch);
}
