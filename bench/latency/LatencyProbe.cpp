// Preloaded into each program the latency benchmark runs (the program and the
// minimal window alike): one line per event of interest to the file named by
// $LATENCY_PROBE_LOG, each with the time it was seen (CLOCK_MONOTONIC, ns):
//   K <press|release> <key> <event time, ms> <CLOCK_REALTIME, ms>
//                                              a key event reaching the program
//   R <width> <height>                         a top-level window resized
//   E <exposed> <window>                       a window exposed or unexposed
//   C                                          the first clear of a frame
//   S <width> <height>                         a buffer swap, at the viewport drawn
// The event time is the input event's own time stamp, as the display server
// gave it, in ms of a clock of its own (the X server's is CLOCK_MONOTONIC,
// Weston's X11 backend's CLOCK_REALTIME), so that the benchmark measures from
// the moment the input was made, queues included.
// The same writes in every program measured.
#include <QCoreApplication>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWindow>

// Xlib's headers would define KeyPress and its kin as macros: the two
// types GLX's swap takes are declared here instead.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <GL/gl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The wall clock in ms: some compositors (Weston's X11 backend) stamp
// their input events with it instead of CLOCK_MONOTONIC.
long long RealtimeMs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...) {
    static int fd = -2;
    if (fd == -2) {
        const char* path = std::getenv("LATENCY_PROBE_LOG");
        fd = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    if (fd < 0)
        return;
    char line[160];
    int used = std::snprintf(line, sizeof line, "%lld ", NowNs());
    va_list args;
    va_start(args, format);
    used += std::vsnprintf(line + used, sizeof line - used - 1, format, args);
    va_end(args);
    line[used++] = '\n';
    if (write(fd, line, used) != used)
        return;  // a lost line shows as a row not measured
}

bool g_cleared = false;

// Whether this press or release was noted already (a shortcut override and
// the press that follows it, when no shortcut took the key).
bool SeenAlready(bool press, int key, unsigned long timestamp) {
    static bool lastPress = false;
    static int lastKey = 0;
    static unsigned long lastTimestamp = 0;
    const bool seen = press == lastPress && key == lastKey && timestamp == lastTimestamp;
    lastPress = press;
    lastKey = key;
    lastTimestamp = timestamp;
    return seen;
}

class EventWatch : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // A key press that is a shortcut reaches the focus widget as a
        // shortcut override and no window ever sees it pressed; every other
        // key event reaches a QWindow first, then its widgets. Each press
        // and release is noted once, at the first delivery.
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool press = type != QEvent::KeyRelease;
            if ((type == QEvent::ShortcutOverride || object->isWindowType()) && !key->isAutoRepeat() &&
                !SeenAlready(press, key->key(), key->timestamp()))
                Note("K %s %d %lu %lld", press ? "press" : "release", key->key(), (unsigned long)key->timestamp(),
                     RealtimeMs());
            return false;
        }
        if (!object->isWindowType())
            return false;
        switch (type) {
        case QEvent::Resize:
            if (static_cast<QWindow*>(object)->isTopLevel()) {
                const QSize size = static_cast<QResizeEvent*>(event)->size();
                Note("R %d %d", size.width(), size.height());
            }
            break;
        case QEvent::Expose:
            Note("E %d %s", int(static_cast<QWindow*>(object)->isExposed()),
                 static_cast<QWindow*>(object)->isTopLevel() ? "top-level" : "child");
            break;
        default: break;
        }
        return false;
    }
};

void Install() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new EventWatch);
}

// Called by the application object's constructor.
struct Registration {
    Registration() { qAddPreRoutine(Install); }
} g_registration;

template <class Function>
Function Next(const char* name) {
    void* next = dlsym(RTLD_NEXT, name);
    Function function;
    std::memcpy(&function, &next, sizeof function);
    return function;
}

void NoteSwap() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Note("S %d %d", viewport[2], viewport[3]);
    g_cleared = false;
}

}  // namespace

extern "C" {

struct _XDisplay;
using Display = _XDisplay;
using GLXDrawable = unsigned long;

void glClear(GLbitfield mask) {
    static auto real = Next<void (*)(GLbitfield)>("glClear");
    if (!g_cleared) {
        g_cleared = true;
        Note("C");
    }
    real(mask);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static auto real = Next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    real(display, drawable);
    NoteSwap();
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    static auto real = Next<EGLBoolean (*)(EGLDisplay, EGLSurface)>("eglSwapBuffers");
    const EGLBoolean done = real(display, surface);
    NoteSwap();
    return done;
}

}  // extern "C"
