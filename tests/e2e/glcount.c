/* Preloaded into a GL program, writes one line per buffer swap and per
 * clear to the file named by GLCOUNT_LOG, as they happen, so a test can
 * count the frames presented between two moments and tell a drawn frame
 * from a swap that nothing was drawn for. Swaps are counted at GLX (X11)
 * and at EGL (Wayland). */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static FILE *log_file(void)
{
    static FILE *out;
    static int opened;
    if (!opened) {
        opened = 1;
        const char *path = getenv("GLCOUNT_LOG");
        if (path && *path) {
            out = fopen(path, "a");
            if (out)
                setvbuf(out, NULL, _IOLBF, 0);
        }
    }
    return out;
}

static void note(const char *what)
{
    FILE *out = log_file();
    if (out)
        fprintf(out, "%s\n", what);
}

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static void (*real)(Display *, GLXDrawable);
    if (!real)
        real = (void (*)(Display *, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    note("swap");
    real(display, drawable);
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static EGLBoolean (*real)(EGLDisplay, EGLSurface);
    if (!real)
        real = (EGLBoolean(*)(EGLDisplay, EGLSurface))dlsym(RTLD_NEXT, "eglSwapBuffers");
    note("swap");
    return real(display, surface);
}

void glClear(GLbitfield mask)
{
    static void (*real)(GLbitfield);
    if (!real)
        real = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
    note("clear");
    real(mask);
}
