// A window manager that never shows a window: it takes the redirection of the root window's children,
// as a window manager does, then drops every request to map one (as a manager that has failed would),
// while still granting changes of size and place. It writes "ready" once it holds the redirection.
//
// Usage: durnak-map-dropper   (on $DISPLAY; runs until killed)
#include <X11/Xlib.h>

#include <cstdio>

static bool redirect_refused = false;

static int on_error(Display *, XErrorEvent *) {
    redirect_refused = true;
    return 0;
}

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "durnak-map-dropper: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(on_error);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    if (redirect_refused) {
        std::fprintf(stderr, "durnak-map-dropper: another window manager is running\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ConfigureRequest) continue; // a MapRequest among them: dropped
        const XConfigureRequestEvent &request = event.xconfigurerequest;
        XWindowChanges changes;
        changes.x = request.x;
        changes.y = request.y;
        changes.width = request.width;
        changes.height = request.height;
        changes.border_width = request.border_width;
        changes.sibling = request.above;
        changes.stack_mode = request.detail;
        XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
    }
}
