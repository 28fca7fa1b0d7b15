// durnak-key-latency: the time from a key pressed on the X display to the first change of the screen's
// pixels in an area, for a game waiting at its name entry: each key typed is the letter A, then
// Backspace, which each change the name's field. The key goes in through the XTEST extension, as a
// keyboard's would; the area is read back until it differs.
//
// Usage: durnak-key-latency KEYS X Y WIDTH HEIGHT   (on the display DISPLAY names)
// Prints the median of the KEYS times in ms, and exits 0; 1 when the display cannot be used or the
// area does not change within a second.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char> latency_area(Display *display, int x, int y, int w, int h) {
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * h);
    XDestroyImage(image);
    return bytes;
}

// Milliseconds from the key to the area's change, or a negative number when it does not change.
double latency_of_key(Display *display, KeySym key, int x, int y, int w, int h) {
    std::vector<char> before = latency_area(display, x, y, w, h);
    KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    Clock::time_point sent = Clock::now();
    for (;;) {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (latency_area(display, x, y, w, h) != before) return ms;
        if (ms > 1000) return -1;
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: durnak-key-latency KEYS X Y WIDTH HEIGHT\n");
        return 2;
    }
    int keys = std::atoi(argv[1]), x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    Display *display = XOpenDisplay(nullptr);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "durnak-key-latency: no display with the XTEST extension\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < keys; i++) {
        double ms = latency_of_key(display, i % 2 == 0 ? XK_a : XK_BackSpace, x, y, w, h);
        if (ms < 0) {
            std::fprintf(stderr, "durnak-key-latency: the area did not change within a second\n");
            return 1;
        }
        times.push_back(ms);
        // The game back at its wait before the next key.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(times.begin(), times.end());
    std::printf("%.2f\n", times[times.size() / 2]);
    XCloseDisplay(display);
    return 0;
}
