/* A plain X client for the harness self-test: a titled top-level window
 * filled with one colour, with a child window of another colour that carries
 * the same title (as a toolkit's embedded native window can). It reports key
 * and button presses on stdout and exits 0 on WM_DELETE_WINDOW.
 *
 *   xtestwin [TITLE [RRGGBB [CHILD-RRGGBB]]]
 *
 * The top-level is 200x150; the child sits at (20,20), 60x40. The window has
 * a 2x2 _NET_WM_ICON of opaque red, green, blue and half-transparent white. */
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { Width = 200, Height = 150, ChildX = 20, ChildY = 20, ChildWidth = 60, ChildHeight = 40 };

static unsigned long parse_colour(const char *text, unsigned long fallback)
{
    char *end = NULL;
    unsigned long value = strtoul(text, &end, 16);
    return (end && *end == '\0' && strlen(text) == 6) ? value : fallback;
}

static void set_title(Display *display, Window window, const char *title)
{
    XStoreName(display, window, title);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    (const unsigned char *)title, (int)strlen(title));
}

int main(int argc, char **argv)
{
    const char *title = argc > 1 ? argv[1] : "xtestwin";
    /* The test visual is 24-bit TrueColor, so RRGGBB is the pixel value. */
    unsigned long colour = argc > 2 ? parse_colour(argv[2], 0x3366cc) : 0x3366cc;
    unsigned long child_colour = argc > 3 ? parse_colour(argv[3], 0xffcc00) : 0xffcc00;
    setvbuf(stdout, NULL, _IOLBF, 0);

    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xtestwin: cannot open display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 0, 0, Width, Height, 0, 0, colour);
    Window child = XCreateSimpleWindow(display, window, ChildX, ChildY, ChildWidth, ChildHeight, 0, 0,
                                       child_colour);
    set_title(display, window, title);
    set_title(display, child, title);
    XClassHint class_hint = {"xtestwin", "XTestWin"};
    XSetClassHint(display, window, &class_hint);

    Atom wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &wm_delete_window, 1);
    unsigned long icon[] = {2, 2, 0xffff0000, 0xff00ff00, 0xff0000ff, 0x80ffffff};
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char *)icon, (int)(sizeof icon / sizeof icon[0]));

    XSelectInput(display, window, KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask);
    XMapWindow(display, child);
    XMapWindow(display, window);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapNotify:
            if (event.xmap.window == window)
                printf("mapped 0x%lx\n", window);
            break;
        case KeyPress: {
            KeySym keysym = XLookupKeysym(&event.xkey, 0);
            const char *name = XKeysymToString(keysym);
            printf("key %s\n", name ? name : "?");
            break;
        }
        case ButtonPress:
            printf("button %u %d %d\n", event.xbutton.button, event.xbutton.x, event.xbutton.y);
            break;
        case ClientMessage:
            if ((Atom)event.xclient.data.l[0] == wm_delete_window) {
                printf("close\n");
                XCloseDisplay(display);
                return 0;
            }
            break;
        default:
            break;
        }
    }
}
