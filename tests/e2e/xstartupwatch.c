/* Listens on the root window as a launcher does: sends a startup-notification
 * "new:" message for ID first, says "ready", then prints, one line each and
 * in the order the X server sent them, the top-level windows mapped ("map
 * 0x...") and the startup-notification messages sent to the root window
 * ("message TEXT"), put together from their 20-byte _NET_STARTUP_INFO_BEGIN
 * and _NET_STARTUP_INFO pieces, its own "new:" among them. It ends once a
 * "remove:" message has been printed, or after TIMEOUT-MS.
 *
 *   xstartupwatch ID [TIMEOUT-MS]      (default 20000 ms)
 *
 * Exit status: 0 a remove seen, 1 no display, 2 none in time. */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { PIECE = 20, MESSAGE_MAX = 4096, SENDERS = 16 };

struct partial {
    Window sender;
    size_t length;
    char text[MESSAGE_MAX];
};

static long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

static void send_message(Display *display, Window root, Atom begin, Atom more, const char *text)
{
    Window sender = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    size_t length = strlen(text) + 1; /* the NUL ends the message */
    for (size_t offset = 0; offset < length; offset += PIECE) {
        XEvent event;
        memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = sender;
        event.xclient.message_type = offset == 0 ? begin : more;
        event.xclient.format = 8;
        size_t n = length - offset < PIECE ? length - offset : PIECE;
        memcpy(event.xclient.data.b, text + offset, n);
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(display, sender);
    XSync(display, False);
}

/* Adds a piece to its sender's message; returns the message once whole. */
static const char *add_piece(struct partial *partials, const XClientMessageEvent *event, Atom begin)
{
    struct partial *slot = NULL;
    for (int i = 0; i < SENDERS && !slot; ++i)
        if (partials[i].sender == event->window)
            slot = &partials[i];
    for (int i = 0; i < SENDERS && !slot; ++i)
        if (partials[i].sender == None)
            slot = &partials[i];
    if (!slot)
        return NULL;
    if (event->message_type == begin || slot->sender == None) {
        slot->sender = event->window;
        slot->length = 0;
    }
    for (int i = 0; i < PIECE; ++i) {
        char c = event->data.b[i];
        if (c == '\0') {
            slot->text[slot->length] = '\0';
            slot->sender = None;
            return slot->text;
        }
        if (slot->length + 1 < MESSAGE_MAX)
            slot->text[slot->length++] = c;
    }
    return NULL;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: xstartupwatch ID [TIMEOUT-MS]\n");
        return 1;
    }
    long timeout = argc > 2 ? atol(argv[2]) : 20000;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xstartupwatch: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    XSelectInput(display, root, PropertyChangeMask | SubstructureNotifyMask);
    XSync(display, False);
    /* Announced before "ready", as a launcher announces before it starts
     * the program: a quick program's "remove" then never comes first. */
    char announce[MESSAGE_MAX];
    snprintf(announce, sizeof announce, "new: ID=%s NAME=\"Gyrolith\" SCREEN=0", argv[1]);
    send_message(display, root, begin, more, announce);
    printf("ready\n");
    fflush(stdout);

    static struct partial partials[SENDERS];
    int status = 2;
    long deadline = now_ms() + timeout;
    while (status == 2 && now_ms() < deadline) {
        if (!XPending(display)) {
            struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root) {
            printf("map 0x%lx\n", event.xmap.window);
        } else if (event.type == ClientMessage && event.xclient.format == 8 &&
                   (event.xclient.message_type == begin || event.xclient.message_type == more)) {
            const char *text = add_piece(partials, &event.xclient, begin);
            if (text) {
                printf("message %s\n", text);
                if (strncmp(text, "remove:", 7) == 0)
                    status = 0;
            }
        }
        fflush(stdout);
    }
    XCloseDisplay(display);
    return status;
}
