#include "platform/windowing/Accessibility.h"

#include "platform/windowing/WindowRecord.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// What a screen reader is told when a window's state changes. Qt 6.4's
// AT-SPI bridge sends the object itself, not the new text, with the name-
// and description-change events, and Orca 43 drops them as bad content:
// a changed name alone is never heard. A notification being shown is
// spoken whatever has the keyboard, so each change is said by this hidden
// child of the frame, a notification named by the change, shown anew. It
// paints nothing, takes no input and no focus.
class ChangeAnnouncer : public QWidget {
public:
    explicit ChangeAnnouncer(QWidget* frame) : QWidget(frame) {
        setObjectName(QStringLiteral("change announcer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        hide();
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { KeyboardMoved(now); });
    }

    static ChangeAnnouncer* Of(QWidget* frame) {
        for (QObject* child : frame->children())
            if (auto* announcer = dynamic_cast<ChangeAnnouncer*>(child))
                return announcer;
        return new ChangeAnnouncer(frame);
    }

    // The window's name and description now; what changed since the last
    // notice is said.
    void Notice(QWidget* window, const QString& name, const QString& description) {
        const bool first = told_ != window;
        const QString change = name != toldName_ ? name : description != toldDescription_ ? description : QString();
        told_ = window;
        toldName_ = name;
        toldDescription_ = description;
        if (first || change.isEmpty())
            return;
        if (KeyboardIsOurs()) {
            pending_.clear();
            Say(change);
            return;
        }
        pending_ = change;
        pendingFor_ = window;
    }

private:
    // Whether one of the program's windows has the keyboard and no modal
    // window stands between it and the user.
    static bool KeyboardIsOurs() {
        QWidget* active = QApplication::activeWindow();
        return active && active->isVisible() && !QApplication::activeModalWidget();
    }

    void KeyboardMoved(QWidget* now) {
        if (pending_.isEmpty() || !now || !KeyboardIsOurs())
            return;
        const QString change = pending_;
        pending_.clear();
        // Back on the window that changed: the screen reader reads its new
        // name as it reads any window that takes the keyboard.
        if (pendingFor_ && (now == pendingFor_ || pendingFor_->isAncestorOf(now)))
            return;
        Say(change);
    }

    void Say(const QString& text) {
        hide();
        setAccessibleName(text);
        show();
        lower();
    }

    QPointer<QWidget> told_;
    QString toldName_, toldDescription_;
    QString pending_;
    QPointer<QWidget> pendingFor_;
};

QAccessibleInterface* AccessibleFor(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (dynamic_cast<ChangeAnnouncer*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // The view: a moving picture. AT-SPI has an animation role, and Orca
    // reads a view of that role by its name.
    if (const WindowRecord* record = RecordOf(HandleForWidget(widget)); record && record->kind == WindowKind::View)
        return new QAccessibleWidget(widget, QAccessible::Animation);
    return nullptr;
}

}  // namespace

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    if ((event != EVENT_OBJECT_NAMECHANGE && event != EVENT_OBJECT_DESCRIPTIONCHANGE) || idObject != OBJID_CLIENT ||
        idChild != CHILDID_SELF)
        return;
    QWidget* widget = WidgetOf(hwnd);
    if (!widget || !widget->window())
        return;
    ChangeAnnouncer::Of(widget->window())->Notice(widget, widget->accessibleName(), widget->accessibleDescription());
}

BOOL SetWindowAccessibleName(HWND hwnd, LPCSTR name) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget)
        return FALSE;
    widget->setAccessibleName(QString::fromUtf8(name ? name : ""));
    return TRUE;
}

void InstallAccessibleRoles() { QAccessible::installFactory(AccessibleFor); }
