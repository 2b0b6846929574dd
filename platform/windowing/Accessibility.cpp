#include "platform/windowing/Accessibility.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/WindowPart.h"
#include "platform/windowing/WindowRecord.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <utility>

namespace {

// What a screen reader is told when a window's state changes. Qt 6.4's
// AT-SPI bridge sends the object itself, not the new text, with the name-
// and description-change events, and Orca 43 drops them as bad content:
// a changed name alone is never heard. A notification being shown is
// spoken whatever has the keyboard, so each change is said by this hidden
// child of the frame, a notification named by the change, shown anew. It
// paints nothing, takes no input and no focus.
//
// A screen reader reads the window that takes the keyboard, by its name of
// that moment: a change whose window got the keyboard since the key or
// click that made it (a menu closing over the view, a modal window closing
// on a desktop that gives the keyboard back at once), or gets it later
// (where the window manager gives it back), is heard that way, and the
// announcement would say it twice. So a change is said once the event loop
// has turned, unless its window took the keyboard since the last key or
// click; and while a modal window is up or no window of the program's has
// the keyboard, it waits for the keyboard to come back: to its window,
// which says it, or elsewhere, after which it is said.
class ChangeAnnouncer : public QWidget {
public:
    explicit ChangeAnnouncer(QWidget* frame) : QWidget(frame) {
        setObjectName(QStringLiteral("change announcer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        hide();
        qApp->installEventFilter(this);
    }

    static ChangeAnnouncer* Find(QWidget* frame) {
        for (QObject* child : frame->children())
            if (auto* announcer = dynamic_cast<ChangeAnnouncer*>(child))
                return announcer;
        return nullptr;
    }
    static ChangeAnnouncer* Of(QWidget* frame) {
        ChangeAnnouncer* announcer = Find(frame);
        return announcer ? announcer : new ChangeAnnouncer(frame);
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
        if (Within(focusedSinceInput_, window)) {
            pending_.clear();
            return;
        }
        pending_ = change;
        pendingFor_ = window;
        QTimer::singleShot(0, this, [this] { SayIfKeyboardIsOurs(); });
    }

    // A screen reader is told that `object` has the keyboard.
    void KeyboardGiven(QObject* object) {
        focusedSinceInput_ = object;
        if (pending_.isEmpty())
            return;
        if (Within(object, pendingFor_)) {
            pending_.clear();
            return;
        }
        // After the screen reader has read what has the keyboard.
        QTimer::singleShot(0, this, [this] { SayIfKeyboardIsOurs(); });
    }

protected:
    // Each key pressed and each click starts anew what has had the keyboard
    // since; nothing is taken from the event.
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress)
            focusedSinceInput_.clear();
        return false;
    }

private:
    static bool Within(QObject* object, QWidget* window) {
        auto* widget = qobject_cast<QWidget*>(object);
        return widget && window && (widget == window || window->isAncestorOf(widget));
    }

    // Whether one of the program's windows has the keyboard and no modal
    // window stands between it and the user.
    static bool KeyboardIsOurs() {
        QWidget* active = QApplication::activeWindow();
        return active && active->isVisible() && !QApplication::activeModalWidget();
    }

    void SayIfKeyboardIsOurs() {
        if (pending_.isEmpty() || !KeyboardIsOurs())
            return;
        hide();
        setAccessibleName(std::exchange(pending_, QString()));
        show();
        lower();
    }

    QPointer<QWidget> told_;
    QString toldName_, toldDescription_;
    QString pending_;
    QPointer<QWidget> pendingFor_;
    QPointer<QObject> focusedSinceInput_;
};

// The handler Qt had for accessibility events, which ours passes
// every event on to: the platform's bridge to AT-SPI, where it had none.
QAccessible::UpdateHandler g_nextUpdateHandler = nullptr;

void WatchAccessibilityUpdate(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus)
        if (auto* widget = qobject_cast<QWidget*>(event->object()))
            if (ChangeAnnouncer* announcer = ChangeAnnouncer::Find(widget->window()))
                announcer->KeyboardGiven(widget);
    if (g_nextUpdateHandler)
        g_nextUpdateHandler(event);
    else if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* bridge = integration->accessibility())
            bridge->notifyAccessibilityUpdate(event);
}

// A group box that holds static texts alone (the About box's authors) is one
// text to a screen reader: its title and its texts. Read one by one, each
// is taken for the label of its group and left out when the dialog is read
// as it opens, and Orca leaves out any text of fewer than three words there.
// Any other group box is the group its title names. What it holds is read
// as it is asked for: Qt makes a widget's interface once, often
// before its children are there.
class GroupBoxAccessible : public QAccessibleWidget {
public:
    explicit GroupBoxAccessible(QGroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QAccessible::Role role() const override { return TextsAlone() ? QAccessible::StaticText : QAccessible::Grouping; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!Box()->accessibleName().isEmpty())
            return Box()->accessibleName();
        QString title = Box()->title();
        title.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        title.replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (!TextsAlone())
            return title;
        QStringList texts;
        for (const QLabel* label : Labels())
            texts << label->text();
        // TRANSLATORS: what comes between two texts of a list read out as one.
        const QString separator = QString::fromUtf8(Tr("list separator", ", "));
        const std::string joined = texts.join(separator).toStdString();
        // TRANSLATORS: %1 is a group's title, %2 the texts it holds, one after another.
        const std::string read = FillIn(Tr("group read as one", "%1: %2"), {title.toStdString(), joined});
        return QString::fromStdString(read);
    }
    int childCount() const override { return TextsAlone() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return TextsAlone() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return TextsAlone() ? -1 : QAccessibleWidget::indexOfChild(child);
    }

private:
    QGroupBox* Box() const { return static_cast<QGroupBox*>(widget()); }
    // Its shown child widgets, when every one is a text; none otherwise.
    QList<const QLabel*> Labels() const {
        QList<const QLabel*> labels;
        for (const QObject* child : Box()->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (!widget || widget->isHidden())
                continue;
            const auto* label = qobject_cast<const QLabel*>(widget);
            if (!label || label->text().isEmpty())
                return {};
            labels << label;
        }
        return labels;
    }
    bool TextsAlone() const { return !Labels().isEmpty(); }
};

QAccessibleInterface* AccessibleFor(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return new GroupBoxAccessible(box);
    if (dynamic_cast<ChangeAnnouncer*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // The view: a moving picture. AT-SPI has an animation role, and Orca
    // reads a view of that role by its name.
    if (const WindowRecord* record = RecordOf(HandleForWidget(widget));
        record && record->part->Kind() == WindowKind::View)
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

void InstallAccessibleRoles() {
    QAccessible::installFactory(AccessibleFor);
    // Once a process: a platform started again (each test starts its own)
    // finds ours in place, which must not pass events on to itself.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(WatchAccessibilityUpdate);
    if (previous != WatchAccessibilityUpdate)
        g_nextUpdateHandler = previous;
}
