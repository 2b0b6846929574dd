// A modal window takes activation when it appears, whichever window was
// active before: a dialog opened from a floating tool bar, or while another
// of the program's windows had the keyboard, must not leave the keyboard with
// the window it blocks. The request goes with the time of the user's last
// input, so a window manager that guards against focus stealing grants it.
// When it is hidden, its owner hears of it: a view below it waits for the
// expose of what it covered before painting (windows/SurfaceSchedule.h).
#include "platform/windowing/ModalActivation.h"

#include "platform/windowing/DesktopGeometry.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowSystemState.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Centres a modal window over its owner, outer frame over outer frame, as
// the desktop shows them, just before the window is first mapped: its size
// is final then (a message box sizes itself as it is shown) and the window
// manager places it where it is asked to. Qt's own placement puts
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
            if (widget->isWindow() && widget->isModal() && widget->parentWidget())
                if (WindowRecord* owner = RecordOf(HandleForWidget(widget->parentWidget()->window())))
                    owner->part->ModalClosing(*owner, widget);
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
