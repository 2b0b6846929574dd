// Where windows may go, as Qt and the X window manager say.
#include "platform/windowing/DesktopGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Whether a window manager runs that says it supports the request.
bool ManagerSupports(Display* display, Atom request) {
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Xlib hands out format 32 items as longs, the size of an Atom, so the cast holds on 64-bit
    // too. At most 4096 atoms are read; one listed beyond that counts as unsupported.
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &left, &data) == Success &&
        data && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, request) != atoms + count;
    }
    if (data)
        XFree(data);
    return found;
}

// Null without an application object or on a platform other than X11; ManagerAnswers then says no,
// and both forms of FrameExtentsOf return nothing before any X call.
Display* X11Display() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool ManagerAnswers(Display* display) {
    return display && ManagerSupports(display, XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False));
}

}  // namespace

std::optional<QMargins> FrameExtentsOf(QWidget* window) {
    // Only a manager that answers is worth a native window made this early.
    if (!window || !ManagerAnswers(X11Display()))
        return std::nullopt;
    // Called for its effect: it creates the native window, so that windowHandle() has a QWindow to
    // give.
    window->winId();
    return FrameExtentsOf(window->windowHandle());
}

std::optional<QMargins> FrameExtentsOf(QWindow* window) {
    Display* display = X11Display();
    if (!window || !ManagerAnswers(display))
        return std::nullopt;
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Window id = Window(window->winId());
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = id;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    // The request goes to the root window with the masks a window manager listens on, while the
    // message itself names the window asked about.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);
    // The manager answers by setting the property; one that has not
    // answered within a few frames is taken to have none to give.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Extents already set on the window are taken at the first try. Otherwise the calling
        // thread is held for up to 20 sleeps of 5 ms, about 100 ms, before giving up.
        if (XGetWindowProperty(display, id, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &left, &data) ==
                Success &&
            data && format == 32 && count == 4) {
            const long* values = reinterpret_cast<const long*>(data);
            const qreal ratio = window->devicePixelRatio();
            // The property lists left, right, top, bottom, but QMargins takes left, top, right,
            // bottom, hence the indices 0, 2, 1, 3. Device pixels become Qt's logical ones: a
            // title bar of 56 at ratio 2 gives 28.
            const QMargins margins(qRound(values[0] / ratio), qRound(values[2] / ratio), qRound(values[1] / ratio),
                                   qRound(values[3] / ratio));
            XFree(data);
            return margins;
        }
        if (data)
            XFree(data);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

std::vector<RECT> ScreenWorkAreas() {
    std::vector<RECT> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.push_back(RectOf(screen->availableGeometry()));
    return areas;
}

// The far edges are computed because QRect::right() is left + width - 1, while a RECT's right and
// bottom lie just outside: a QRect at 10, 20 sized 100 by 50 gives 10, 20, 110, 70.
RECT RectOf(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Here the RECT carries four border widths, not corners, so QRectOf does not turn it back.
RECT RectOf(const QMargins& m) { return RECT{m.left(), m.top(), m.right(), m.bottom()}; }

QRect QRectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
