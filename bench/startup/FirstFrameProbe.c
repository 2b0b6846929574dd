/* Preloaded into each program the start-up benchmark runs: at every buffer
 * swap until the first one that shows something other than black, it reads
 * back the frame about to be presented. At that swap it writes the time of
 * the call (CLOCK_MONOTONIC, in nanoseconds, as text) to the file descriptor
 * named by $STARTUP_PROBE_FD, less the time its own earlier read-backs took,
 * so that a program with more undrawn swaps is not charged for the checking.
 * Loaded only by the benchmark: programs run without it pay nothing. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#ifndef GL_READ_FRAMEBUFFER_BINDING
#define GL_READ_FRAMEBUFFER_BINDING 0x8CAA
#endif
#ifndef GL_PIXEL_PACK_BUFFER_BINDING
#define GL_PIXEL_PACK_BUFFER_BINDING 0x88ED
#endif

static int reported;
static long long checking_ns;

static long long now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

/* Whether the back buffer of the current drawable holds any pixel brighter
 * than the black that every program clears to. */
static int back_buffer_shows_scene(Display *display, GLXDrawable drawable)
{
    if (!glXGetCurrentContext() || glXGetCurrentDrawable() != drawable)
        return 0;
    GLint framebuffer = 0, pack_buffer = 0, read_buffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer);
    if (framebuffer != 0 || pack_buffer != 0)
        return 0;
    unsigned int width = 0, height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0)
        return 0;
    unsigned char *pixels = malloc((size_t)width * height * 4);
    if (!pixels)
        return 0;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, (GLsizei)width, (GLsizei)height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glReadBuffer((GLenum)read_buffer);
    glPopClientAttrib();
    int lit = 0;
    for (size_t i = 0; i < (size_t)width * height * 4 && !lit; i += 4)
        lit = pixels[i] > 16 || pixels[i + 1] > 16 || pixels[i + 2] > 16;
    free(pixels);
    return lit;
}

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static void (*real)(Display *, GLXDrawable);
    if (!real) {
        void *next = dlsym(RTLD_NEXT, "glXSwapBuffers");
        memcpy(&real, &next, sizeof real);
    }
    if (!reported) {
        const long long called = now_ns();
        if (back_buffer_shows_scene(display, drawable)) {
            reported = 1;
            const char *fd = getenv("STARTUP_PROBE_FD");
            if (fd) {
                char text[32];
                const int length = snprintf(text, sizeof text, "%lld\n", called - checking_ns);
                if (write(atoi(fd), text, (size_t)length) != length)
                    perror("startup probe");
            }
        } else {
            checking_ns += now_ns() - called;
        }
    }
    real(display, drawable);
}
