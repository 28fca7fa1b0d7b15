// window_icon_dump: writes the icon a window hands the window manager (its WM_HINTS icon pixmap) as a
// binary PPM, so that a test can compare it with the icon the installation holds.
//
// Usage: window_icon_dump WINDOW_ID OUT.ppm   (on the display DISPLAY names)
// Exit status 0 when written, 1 when the window has no icon pixmap or it cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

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
