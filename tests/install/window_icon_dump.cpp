// window_icon_dump: writes the icon a window hands the window manager as a binary PPM, so that a test
// can compare it with the icon the installation holds: its _NET_WM_ICON picture where it has one (the
// first, as the SDL2 window gives only one), else its WM_HINTS icon pixmap (the Allegro window's way).
//
// Usage: window_icon_dump WINDOW_ID OUT.ppm   (on the display DISPLAY names)
// Exit status 0 when written, 1 when the window has no icon or it cannot be read.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

// The first picture of _NET_WM_ICON (width, height, then ARGB cardinals) as a PPM; false where the
// window has none.
static bool dump_net_wm_icon(Display *display, Window window, const char *path, bool *written) {
    Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success ||
        !data || format != 32 || count < 2) {
        if (data) XFree(data);
        return false;
    }
    // Xlib hands 32-bit items as longs.
    const unsigned long *items = reinterpret_cast<const unsigned long *>(data);
    unsigned long width = items[0], height = items[1];
    *written = false;
    if (width > 0 && height > 0 && count >= 2 + width * height) {
        if (FILE *out = std::fopen(path, "wb")) {
            std::fprintf(out, "P6\n%lu %lu\n255\n", width, height);
            for (unsigned long i = 0; i < width * height; i++) {
                unsigned long argb = items[2 + i];
                unsigned char rgb[3] = {static_cast<unsigned char>(argb >> 16),
                                        static_cast<unsigned char>(argb >> 8),
                                        static_cast<unsigned char>(argb)};
                std::fwrite(rgb, 1, 3, out);
            }
            *written = std::fclose(out) == 0;
        }
    }
    XFree(data);
    return true;
}

// The 8 bits of one colour out of a pixel, whatever the visual's mask.
static unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
}

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_icon_dump WINDOW_ID OUT.ppm\n");
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_icon_dump: no display\n");
        return 1;
    }
    Window window = std::strtoul(argv[1], nullptr, 0);
    bool written = false;
    if (dump_net_wm_icon(display, window, argv[2], &written)) {
        XCloseDisplay(display);
        return written ? 0 : 1;
    }
    XWMHints *hints = XGetWMHints(display, window);
    if (!hints || !(hints->flags & IconPixmapHint)) {
        std::fprintf(stderr, "window_icon_dump: the window has no icon pixmap\n");
        return 1;
    }
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    if (!XGetGeometry(display, hints->icon_pixmap, &root, &x, &y, &width, &height, &border, &depth)) return 1;
    XImage *image = XGetImage(display, hints->icon_pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return 1;
    // An image read from a pixmap carries no colour masks: they are the screen's visual's.
    Visual *visual = DefaultVisual(display, DefaultScreen(display));
    FILE *out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%u %u\n255\n", width, height);
    for (unsigned row = 0; row < height; row++)
        for (unsigned column = 0; column < width; column++) {
            unsigned long pixel = XGetPixel(image, static_cast<int>(column), static_cast<int>(row));
            unsigned char rgb[3] = {static_cast<unsigned char>(channel(pixel, visual->red_mask)),
                                    static_cast<unsigned char>(channel(pixel, visual->green_mask)),
                                    static_cast<unsigned char>(channel(pixel, visual->blue_mask))};
            std::fwrite(rgb, 1, 3, out);
        }
    XDestroyImage(image);
    XFree(hints);
    XCloseDisplay(display);
    return std::fclose(out) == 0 ? 0 : 1;
}
