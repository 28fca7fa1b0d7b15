// durnak-grab-probe: says whether some client holds the keyboard or the pointer of the X display, by
// trying to take each for a moment. Prints "keyboard free|grabbed pointer free|grabbed".
// Exit status 0, or 2 when the display cannot be opened.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "durnak-grab-probe: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                               None, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    std::printf("keyboard %s pointer %s\n", keyboard == GrabSuccess ? "free" : "grabbed",
                pointer == GrabSuccess ? "free" : "grabbed");
    return 0;
}
