// The floor for start-up: an Xlib window and a GLX context with no toolkit,
// drawing the same first frame as the program (projection, light, material,
// the tetrahedron from the same shape kit) on its first expose, and ending
// when asked to close.
#include "FirstScene.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_glx: cannot open display\n");
        return 1;
    }
    // GLX_RGBA and GLX_DOUBLEBUFFER stand alone, the sizes are name and minimum pairs, and None
    // ends the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
                        8,        GLX_DEPTH_SIZE,   24,           None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) {
        std::fprintf(stderr, "bare_glx: no visual\n");
        return 1;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    // The chosen visual may differ from the root window's, and creating the window without a
    // colormap of that visual would then fail with BadMatch.
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.event_mask = ExposureMask | StructureNotifyMask;
    const int screenWidth = DisplayWidth(display, visual->screen),
              screenHeight = DisplayHeight(display, visual->screen);
    // A 1920x1080 screen gives 1200x675.
    int width = screenWidth * 5 / 8, height = screenHeight * 5 / 8;
    const Window window = XCreateWindow(display, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap | CWEventMask, &set);
    XStoreName(display, window, "Bare");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Asks the window manager to send a message on close instead of cutting the connection, so the
    // loop can end and the cleanup run.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    glXMakeCurrent(display, window, context);
    SetUpFirstScene();
    // Mapped only once the context and scene state are ready, because the first Expose draws at
    // once.
    XMapWindow(display, window);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // The count tells how many Expose events still follow, so a run of them draws one frame,
        // at the last.
        if (event.type == Expose && event.xexpose.count == 0) {
            DrawFirstScene(width, height);
            glXSwapBuffers(display, window);
        } else if (event.type == ConfigureNotify) {
            // Only stores the size, which the next Expose draws at.
            width = event.xconfigure.width;
            height = event.xconfigure.height;
        } else if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    // Released first, since a context that is still current is not destroyed until it stops being
    // so.
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XFree(visual);
    XCloseDisplay(display);
    return 0;
}
