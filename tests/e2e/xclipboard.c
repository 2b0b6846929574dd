/* Prints the text of an X selection (PRIMARY by default), as its owner hands
 * it out as UTF8_STRING. The e2e tests select a message box's text with the
 * mouse, which puts it in PRIMARY, and read it back with this.
 *
 *   xclipboard [PRIMARY|CLIPBOARD] [TIMEOUT-MS]      (default 3000 ms)
 *
 * Exit status: 0 printed, 1 no display, 2 no owner or no answer in time.
 *
 * Every way out closes the display and flushes what was printed: built with
 * the sanitizers, a connection left open is a leak report, and the report
 * ends the process before stdio would have written the text. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int finish(Display *display, int status)
{
    fflush(stdout);
    XCloseDisplay(display);
    return status;
}

static long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

int main(int argc, char **argv)
{
    const char *selection = argc > 1 ? argv[1] : "PRIMARY";
    const long timeout = argc > 2 ? atol(argv[2]) : 3000;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xclipboard: cannot open the display\n");
        return 1;
    }
    const Atom clipboard = XInternAtom(display, selection, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "XCLIPBOARD_TEXT", False);
    if (XGetSelectionOwner(display, clipboard) == None) {
        fprintf(stderr, "xclipboard: %s has no owner\n", selection);
        return finish(display, 2);
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);

    const long deadline = now_ms() + timeout;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify)
                continue;
            if (event.xselection.property == None) {
                fprintf(stderr, "xclipboard: the owner refused UTF8_STRING\n");
                return finish(display, 2);
            }
            Atom type;
            int format;
            unsigned long count, remaining;
            unsigned char *data = NULL;
            XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                               &count, &remaining, &data);
            if (data) {
                fwrite(data, 1, count, stdout);
                XFree(data);
            }
            return finish(display, 0);
        }
        const long left = deadline - now_ms();
        if (left <= 0) {
            fprintf(stderr, "xclipboard: no answer from the clipboard's owner\n");
            return finish(display, 2);
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)left);
    }
}
