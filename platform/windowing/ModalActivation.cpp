// A modal window takes activation when it appears, whichever window was
// active before: a dialog opened from a floating tool bar, or while another
// of the program's windows had the keyboard, must not leave the keyboard with
// the window it blocks. The request goes with the time of the user's last
// input, so a window manager that guards against focus stealing grants it.
// When it is hidden, the view below it waits for the expose of what it
// covered before painting (windows/SurfaceSchedule.h).
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/View.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QScreen>
#include <QWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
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

// The decorations the window manager will give a window not yet mapped, as
// it says when asked (_NET_REQUEST_FRAME_EXTENTS): a dialog that cannot be
// resized has no resize handles, unlike its owner.
std::optional<QMargins> FrameExtentsOf(QWindow* window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window)
        return std::nullopt;
    const Window id = Window(window->winId());
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (!ManagerSupports(display, request))
        return std::nullopt;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = id;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    XFlush(display);
    // The manager answers by setting the property; one that does not
    // answer within a few frames gets the owner's margins.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, id, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &left,
                               &data) == Success &&
            data && format == 32 && count == 4) {
            const long* values = reinterpret_cast<const long*>(data);
            const qreal ratio = window->devicePixelRatio();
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

// Centres a modal window over its owner, outer frame over outer frame, as
// the desktop shows them, just before the window is first mapped: its size
// is final then (a message box sizes itself as it is shown) and the window
// manager places it where it is asked to. The toolkit's own placement puts
// the frame's corner where the window's client area goes, a title bar too
// high. A compositor places its windows itself.
void CentreOverOwner(QWidget* window) {
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible() || !owner->windowHandle() || ToolkitOnWayland())
        return;
    const QMargins margins = FrameExtentsOf(window->windowHandle()).value_or(owner->windowHandle()->frameMargins());
    const QRect ownerFrame = owner->frameGeometry();
    const QSize outer = window->size().grownBy(margins);
    QPoint corner(ownerFrame.x() + (ownerFrame.width() - outer.width()) / 2,
                  ownerFrame.y() + (ownerFrame.height() - outer.height()) / 2);
    if (QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    }
    window->setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), window->size()));
}

// Runs once, when the native window of a modal widget is about to be shown.
class CentreWhenShown : public QObject {
public:
    explicit CentreWhenShown(QWidget* widget) : QObject(widget), widget_(widget) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && widget_) {
            watched->removeEventFilter(this);
            CentreOverOwner(widget_);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> widget_;
};

class ModalActivation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Hidden before it is unmapped: the expose of what it covered comes later.
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal())
                NoteModalClosing(widget);
        }
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal()) {
                if (QWindow* native = widget->windowHandle())
                    native->installEventFilter(new CentreWhenShown(widget));
                widget->raise();
                widget->activateWindow();
                // Once more when the window is on screen: a manager that
                // mapped it without focus has it by then.
                QPointer<QWidget> shown(widget);
                QTimer::singleShot(50, widget, [shown] {
                    if (shown && shown->isVisible() && !shown->isActiveWindow()) {
                        shown->raise();
                        shown->activateWindow();
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ActivateModalWindows(WindowSystem::State& system) {
    if (!system.modalActivation && qApp) {
        system.modalActivation = std::make_unique<ModalActivation>();
        qApp->installEventFilter(system.modalActivation.get());
    }
}
