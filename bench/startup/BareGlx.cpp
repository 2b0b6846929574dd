// The floor for start-up: an Xlib window and a GLX context with no toolkit,
// drawing the same first frame as the program (projection, light, material,
// the tetrahedron from the same shape kit) on its first expose, and ending
// when asked to close.
#include "platform/shapes/AuxShapes.h"

#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

const GLfloat kEmission[] = {0.1f, 0.1f, 0.1f, 0.1f};
const GLfloat kSpecular[] = {0.0001f, 0.0001f, 0.0001f, 0.0001f};
const GLfloat kDiffuse[] = {0.2f, 0.2f, 0.0f, 1.0f};
const GLfloat kLightPosition[] = {1.0f, 1.0f, -0.5f, -1.0f};
const GLfloat kAmbient[] = {0.3f, 1.0f, -1.0f, -1.0f};

void Initialise() {
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glMaterialfv(GL_FRONT, GL_EMISSION, kEmission);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 5.0f);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, kDiffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
}

void Render(Display* display, Window window, int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(width) / double(height), 3.0, 7.0);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -5.0f);
    glRotatef(-2.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 1.0f, 0.0f);
    auxSolidTetrahedron(1.0);
    glPopMatrix();
    glFinish();
    glXSwapBuffers(display, window);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_glx: cannot open display\n");
        return 1;
    }
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) {
        std::fprintf(stderr, "bare_glx: no visual\n");
        return 1;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.event_mask = ExposureMask | StructureNotifyMask;
    const int screenWidth = DisplayWidth(display, visual->screen), screenHeight = DisplayHeight(display, visual->screen);
    int width = screenWidth * 5 / 8, height = screenHeight * 5 / 8;
    const Window window = XCreateWindow(display, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap | CWEventMask, &set);
    XStoreName(display, window, "Bare");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    glXMakeCurrent(display, window, context);
    Initialise();
    XMapWindow(display, window);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            Render(display, window, width, height);
        } else if (event.type == ConfigureNotify) {
            width = event.xconfigure.width;
            height = event.xconfigure.height;
        } else if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XFree(visual);
    XCloseDisplay(display);
    return 0;
}
