// The picture on a bigger screen: factors, sharp fit, changed areas and the copies that enlarge them.
#include "platform/scale.h"

#include <algorithm>
#include <cstring>

int scale_fit_factor(int w, int h) {
    return std::max(0, std::min(w / PIXELS_W, h / PIXELS_H));
}

void scale_window_space(int w, int h, int *space_w, int *space_h) {
    // A tenth of the desktop for the frame, the title bar and the panels.
    *space_w = w - w / 10;
    *space_h = h - h / 10;
}

ScaleMode scale_default_mode(int w, int h) {
    int factor = scale_fit_factor(w, h);
    // Filled at least 80 %: 5 * picture >= 4 * space on either axis.
    bool fills = factor >= 1 && (5 * PIXELS_W * factor >= 4 * w || 5 * PIXELS_H * factor >= 4 * h);
    return fills ? SCALE_WHOLE : SCALE_SHARP;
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

// ---- Sharp fit ----

// Screen pixel i of m covers [i * n, (i + 1) * n) in units where picture pixel s of n covers
// [s * m, (s + 1) * m): every weight a whole number, and every screen pixel's weights sum to n.
static void scale_axis_set(ScaleAxis *axis, int n, int m) {
    axis->size = m;
    axis->first.resize(m);
    axis->taps.resize(m);
    axis->offset.resize(m);
    axis->weights.clear();
    axis->pairs = m >= n;
    axis->spans.clear();
    axis->span_of.resize(m);
    for (int i = 0; i < m; i++) {
        int64_t lo = int64_t{i} * n, hi = lo + n;
        int first = static_cast<int>(lo / m), last = static_cast<int>((hi - 1) / m);
        axis->first[i] = first;
        axis->taps[i] = last - first + 1;
        axis->offset[i] = static_cast<int>(axis->weights.size());
        for (int s = first; s <= last; s++) {
            int64_t from = std::max(lo, int64_t{s} * m), to = std::min(hi, int64_t{s + 1} * m);
            axis->weights.push_back(static_cast<uint16_t>(to - from));
        }
        if (!axis->pairs) continue;
        bool single = last == first;
        ScaleSpan *span = axis->spans.empty() ? nullptr : &axis->spans.back();
        if (single && span && span->second == first && span->first == first)
            span->count++;
        else
            axis->spans.push_back({i, 1, first, last, axis->weights[axis->offset[i]]});
        axis->span_of[i] = static_cast<int>(axis->spans.size()) - 1;
    }
}

void scale_view_set(ScaleView *view, int space_w, int space_h, ScaleMode mode) {
    int factor = mode == SCALE_WHOLE ? scale_fit_factor(space_w, space_h) : 0;
    view->mode = factor >= 1 ? SCALE_WHOLE : SCALE_SHARP;
    view->factor = factor;
    if (factor >= 1) {
        view->width = PIXELS_W * factor;
        view->height = PIXELS_H * factor;
    } else if (int64_t{space_w} * PIXELS_H <= int64_t{space_h} * PIXELS_W) {
        // k = space_w / 640: the width is the space's, the height its floor.
        view->width = std::max(1, space_w);
        view->height = std::max(1, static_cast<int>(int64_t{space_w} * PIXELS_H / PIXELS_W));
    } else {
        view->height = std::max(1, space_h);
        view->width = std::max(1, static_cast<int>(int64_t{space_h} * PIXELS_W / PIXELS_H));
    }
    view->x = std::max(0, (space_w - view->width) / 2);
    view->y = std::max(0, (space_h - view->height) / 2);
    scale_axis_set(&view->columns, PIXELS_W, view->width);
    scale_axis_set(&view->rows, PIXELS_H, view->height);
}

void scale_window_view(ScaleView *view, int desktop_w, int desktop_h, ScaleMode mode) {
    int space_w, space_h;
    scale_window_space(desktop_w, desktop_h, &space_w, &space_h);
    if (scale_fit_factor(space_w, space_h) < 1) {
        space_w = PIXELS_W;
        space_h = PIXELS_H;
    }
    scale_view_set(view, space_w, space_h, mode);
    view->x = view->y = 0;
}

// The screen pixels of one axis that show any of picture pixels from..to.
static void scale_axis_area(int n, int m, int from, int to, int *first, int *last) {
    *first = static_cast<int>(int64_t{from} * m / n);
    *last = std::min(m - 1, static_cast<int>((int64_t{to + 1} * m + n - 1) / n) - 1);
}

PixelRect scale_view_area(const ScaleView &view, PixelRect area) {
    PixelRect out = {0, 0, -1, -1};
    if (area.x2 < area.x1 || area.y2 < area.y1) return out;
    scale_axis_area(PIXELS_W, view.width, area.x1, area.x2, &out.x1, &out.x2);
    scale_axis_area(PIXELS_H, view.height, area.y1, area.y2, &out.y1, &out.y2);
    return out;
}

namespace {

enum { AREA_UNITS = PIXELS_W * PIXELS_H };

uint32_t scale_pack(ScaleFormat format, uint32_t red, uint32_t green, uint32_t blue) {
    return red << format.red_shift | green << format.green_shift | blue << format.blue_shift |
           format.fixed_bits;
}

// What one screen row needs besides its own picture rows.
struct ScaleRowJob {
    const ScaleAxis *columns;
    const uint8_t *rgb;
    const uint32_t *packed;
    ScaleFormat format;
    int x1, x2;
};

// The mean of four picture pixels (palette entries a, b above c, d) with the shares of the left and the
// top ones, rounded half up.
uint32_t scale_mean4(const ScaleRowJob &job, int a, int b, int c, int d, uint32_t left, uint32_t top) {
    uint32_t right = PIXELS_W - left, bottom = PIXELS_H - top;
    const uint8_t *pa = job.rgb + 3 * a, *pb = job.rgb + 3 * b, *pc = job.rgb + 3 * c, *pd = job.rgb + 3 * d;
    uint32_t channel[3];
    for (int k = 0; k < 3; k++)
        channel[k] = (top * (left * pa[k] + right * pb[k]) + bottom * (left * pc[k] + right * pd[k]) +
                      AREA_UNITS / 2) /
                     AREA_UNITS;
    return scale_pack(job.format, channel[0], channel[1], channel[2]);
}

// One screen row of an enlarged picture over picture rows top and bottom (top_share of PIXELS_H being
// top's): each span of columns worked out once and filled, a pixel over one colour only being that colour.
void scale_row_spans(const ScaleRowJob &job, const uint8_t *top, const uint8_t *bottom, uint32_t top_share,
                     uint32_t *to) {
    const ScaleAxis &columns = *job.columns;
    const ScaleSpan *span = &columns.spans[columns.span_of[job.x1]];
    for (int x = job.x1; x <= job.x2; span++) {
        int end = std::min(job.x2 + 1, span->start + span->count);
        int a = top[span->first], b = top[span->second], c = bottom[span->first], d = bottom[span->second];
        uint32_t colour = a == b && a == c && a == d
                              ? job.packed[a]
                              : scale_mean4(job, a, b, c, d, static_cast<uint32_t>(span->lead), top_share);
        for (; x < end; x++)
            *to++ = colour;
    }
}

// One screen row of a picture made smaller: each screen pixel the weighted sum of every picture pixel
// under it, rounded half up.
void scale_row_any(const ScaleRowJob &job, const ScaleAxis &rows, int y, const uint8_t *frame, uint32_t *to) {
    const ScaleAxis &columns = *job.columns;
    const uint16_t *row_weights = &rows.weights[rows.offset[y]];
    const uint8_t *top = frame + rows.first[y] * PIXELS_W;
    for (int x = job.x1; x <= job.x2; x++) {
        uint32_t red = 0, green = 0, blue = 0;
        const uint16_t *weight = &columns.weights[columns.offset[x]];
        for (int ty = 0; ty < rows.taps[y]; ty++) {
            const uint8_t *from = top + ty * PIXELS_W + columns.first[x];
            for (int tx = 0; tx < columns.taps[x]; tx++) {
                uint32_t area = uint32_t{row_weights[ty]} * weight[tx];
                const uint8_t *colour = job.rgb + 3 * from[tx];
                red += area * colour[0];
                green += area * colour[1];
                blue += area * colour[2];
            }
        }
        *to++ = scale_pack(job.format, (red + AREA_UNITS / 2) / AREA_UNITS,
                           (green + AREA_UNITS / 2) / AREA_UNITS, (blue + AREA_UNITS / 2) / AREA_UNITS);
    }
}

} // namespace

PixelRect scale_picture(const ScaleView &view, const uint8_t *frame, PixelRect area, const uint8_t rgb[768],
                        ScaleFormat format, uint8_t *out, int pitch) {
    PixelRect drawn = scale_view_area(view, area);
    if (drawn.x2 < drawn.x1 || drawn.y2 < drawn.y1) return drawn;
    uint32_t packed[256];
    for (int i = 0; i < 256; i++)
        packed[i] = scale_pack(format, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    if (view.mode == SCALE_WHOLE) {
        scale_copy(frame, area, view.factor, packed, out, pitch);
        return drawn;
    }
    const ScaleRowJob job = {&view.columns, rgb, packed, format, drawn.x1, drawn.x2};
    size_t row_bytes = static_cast<size_t>(drawn.x2 - drawn.x1 + 1) * sizeof(uint32_t);
    auto line = [&](int y) { return out + static_cast<size_t>(y) * pitch + size_t{4} * drawn.x1; };
    const ScaleAxis &rows = view.rows;
    if (!view.columns.pairs || !rows.pairs) {
        for (int y = drawn.y1; y <= drawn.y2; y++)
            scale_row_any(job, rows, y, frame, reinterpret_cast<uint32_t *>(line(y)));
        return drawn;
    }
    // The rows of a span are alike: the first is made, the others are copies of it.
    for (int y = drawn.y1; y <= drawn.y2;) {
        const ScaleSpan &span = rows.spans[rows.span_of[y]];
        int end = std::min(drawn.y2 + 1, span.start + span.count);
        scale_row_spans(job, frame + span.first * PIXELS_W, frame + span.second * PIXELS_W,
                        static_cast<uint32_t>(span.lead), reinterpret_cast<uint32_t *>(line(y)));
        for (int again = y + 1; again < end; again++)
            std::memcpy(line(again), line(y), row_bytes);
        y = end;
    }
    return drawn;
}
