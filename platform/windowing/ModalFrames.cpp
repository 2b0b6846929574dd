// Modal windows get the frame of a modal dialog: a caption with a system
// menu and a close box, and neither minimize nor maximize, in the hints the
// window manager reads (on Wayland, in a caption of the window's own). A
// manager that offers minimizing anyway (some do for every dialog) finds
// the request refused: the window comes straight back.
#include "platform/windowing/ModalFrames.h"

#include "platform/windowing/HandleTable.h"
#include "platform/windowing/OwnCaptions.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace {

class RefuseMinimize : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget->windowState() & Qt::WindowMinimized))
                widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ApplyModalFrame(QWidget* window, DWORD style) {
    if (!window)
        return;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    if (DrawsOwnCaption()) {
        // Qt drops a frameless hint given beside caption hints.
        window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        MakeOwnCaption(window, flags);
    } else {
        window->setWindowFlags(flags);
    }
    if (!(style & WS_MINIMIZEBOX))
        window->installEventFilter(new RefuseMinimize(window));
}
