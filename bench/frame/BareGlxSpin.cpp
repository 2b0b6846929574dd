// The floor for a spinning frame on X11: an Xlib window of the given size
// and a GLX context with the view's pixel format (RGBA, double buffered, a
// 32-bit depth buffer), drawing the program's spin frame on a 15 ms tick
// with no toolkit, until it is killed or asked to close. The driver keeps
// its default settings.
//
//   frame_bare_glx WIDTH HEIGHT [wired]
#include "SpinScene.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: frame_bare_glx WIDTH HEIGHT [wired]\n");
        return 2;
    }
    // Both sizes must be positive: atoi gives 0 for other text, and X refuses a window of zero
    // width or height.
    int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const bool wired = argc > 3 && std::strcmp(argv[3], "wired") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_bare_glx: cannot open display\n");
        return 1;
    }
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              32,
                              None};
    int count = 0;
    // The color and depth sizes are minimums, and the matches come sorted by preference, so the
    // first is used. If nothing matches, visual stays null.
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    XVisualInfo* visual = count > 0 ? glXGetVisualFromFBConfig(display, configs[0]) : nullptr;
    if (!visual) {
        std::fprintf(stderr, "frame_bare_glx: no configuration\n");
        return 1;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    // The chosen visual may differ from the root's, and a window with its own visual needs a
    // colormap made for it, or its creation fails.
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap | CWEventMask, &set);
    XStoreName(display, window, "Bare");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Without this, a window manager would usually cut the connection on close instead of sending
    // a message the loop can see.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    glXMakeCurrent(display, window, context);
    // Scene setup issues GL calls, so the context must already be current.
    SetUpSpinScene();
    ResizeSpinScene(width, height);
    XMapWindow(display, window);

    SpinTicks ticks;
    for (bool open = true; open;) {
        // XPending also flushes queued requests and doesn't block, so the loop handles what has
        // arrived and goes on to draw.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // This event also comes when the window only moves; comparing sizes avoids needless
            // resizing of the scene.
            if (event.type == ConfigureNotify &&
                (event.xconfigure.width != width || event.xconfigure.height != height)) {
                width = event.xconfigure.width;
                height = event.xconfigure.height;
                ResizeSpinScene(width, height);
            } else if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindow) {
                // One more frame is drawn and waited for before the outer loop sees this.
                open = false;
            }
        }
        DrawSpinFrame(wired);
        glXSwapBuffers(display, window);
        ticks.WaitForNext();
    }
    // A context that is still current would be destroyed only once released, so it is released
    // first.
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XFree(visual);
    XFree(configs);
    XCloseDisplay(display);
    return 0;
}
