/* Preloaded into each program the frame benchmark runs: after every buffer
 * swap (glXSwapBuffers on X11, eglSwapBuffers on Wayland) it appends one
 * record to the file named by $FRAME_PROBE_LOG: the time (CLOCK_MONOTONIC),
 * the process's CPU time so far (all threads, user and system), and the
 * viewport the frame was drawn at. The same write per frame in every program
 * measured, so none is charged more for the counting than another. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

struct FrameRecord {
    int64_t wall_ns, cpu_ns;
    int32_t width, height;
};

static int64_t clock_ns(clockid_t clock)
{
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (int64_t)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static int log_fd(void)
{
    static int fd = -2;
    if (fd == -2) {
        const char *path = getenv("FRAME_PROBE_LOG");
        fd = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    return fd;
}

static void record(GLint viewport[4])
{
    const int fd = log_fd();
    if (fd < 0)
        return;
    struct FrameRecord r = {clock_ns(CLOCK_MONOTONIC), clock_ns(CLOCK_PROCESS_CPUTIME_ID), viewport[2], viewport[3]};
    if (write(fd, &r, sizeof r) != (ssize_t)sizeof r)
        return; /* a lost record shows as a lost frame */
}

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static void (*real)(Display *, GLXDrawable);
    if (!real) {
        void *next = dlsym(RTLD_NEXT, "glXSwapBuffers");
        memcpy(&real, &next, sizeof real);
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    real(display, drawable);
    record(viewport);
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static EGLBoolean (*real)(EGLDisplay, EGLSurface);
    if (!real) {
        void *next = dlsym(RTLD_NEXT, "eglSwapBuffers");
        memcpy(&real, &next, sizeof real);
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const EGLBoolean done = real(display, surface);
    record(viewport);
    return done;
}
