/* Asks an X window to close the way a window manager does: a WM_PROTOCOLS
 * ClientMessage carrying WM_DELETE_WINDOW. Xvfb runs no window manager, so
 * the e2e tests need this to exercise the program's own close path.
 *
 *   xsendclose WINDOW-ID        (decimal or 0x hex)
 *
 * Exit status: 0 sent, 1 bad usage / no display / no such window,
 * 3 the window does not take part in WM_DELETE_WINDOW. */
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

static int x_error;

static int record_error(Display *display, XErrorEvent *event)
{
    char text[256];
    XGetErrorText(display, event->error_code, text, sizeof text);
    fprintf(stderr, "xsendclose: X error: %s\n", text);
    x_error = 1;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: xsendclose WINDOW-ID\n");
        return 1;
    }
    char *end = NULL;
    errno = 0;
    unsigned long id = strtoul(argv[1], &end, 0);
    if (errno != 0 || end == argv[1] || *end != '\0' || id == 0) {
        fprintf(stderr, "xsendclose: bad window id '%s'\n", argv[1]);
        return 1;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xsendclose: cannot open display '%s'\n", XDisplayName(NULL));
        return 1;
    }
    XSetErrorHandler(record_error);
    Window window = (Window)id;
    Atom wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);

    /* A window manager would kill a client that does not list the protocol;
     * here that is a failure for the caller to see. */
    Atom *protocols = NULL;
    int count = 0;
    int listed = 0;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            listed |= protocols[i] == wm_delete_window;
        XFree(protocols);
    }
    XSync(display, False);
    if (x_error) {
        XCloseDisplay(display);
        return 1;
    }
    if (!listed) {
        fprintf(stderr, "xsendclose: window 0x%lx does not list WM_DELETE_WINDOW in WM_PROTOCOLS\n", id);
        XCloseDisplay(display);
        return 3;
    }

    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wm_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)wm_delete_window;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return x_error ? 1 : 0;
}
