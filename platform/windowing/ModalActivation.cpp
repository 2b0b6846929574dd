// A modal window takes activation when it appears, whichever window was
// active before: a dialog opened from a floating tool bar, or while another
// of the program's windows had the keyboard, must not leave the keyboard with
// the window it blocks. The request goes with the time of the user's last
// input, so a window manager that guards against focus stealing grants it.
// When it is hidden, the view below it waits for the expose of what it
// covered before painting (windows/SurfaceSchedule.h).
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/View.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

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
