// Alt+F4 and Alt+Space where the display leaves them to the program. On
// X11 the X window manager takes both keys and does what they mean, and they
// are left to it. A Wayland compositor may take them or not (Weston's
// desktop shell takes neither), and a key it does not take reaches the
// window with the keyboard: there Alt+F4 closes that window as its close
// box does (the frame hears WM_CLOSE, a dialog ends as with Cancel, a
// floating tool bar hides), and Alt+Space opens the window's system menu.
//
// The system menu is the program's own: the compositor's window menu is a
// request whose answer no client sees (xdg_toplevel.show_window_menu), and
// Qt offers no call for it; a compositor without one, as Weston,
// would leave the key doing nothing. Its items follow the window's style:
// Minimize and Maximize where the window has those boxes, Restore while it
// is maximized, Close where it has a close box. Move and Size stay
// disabled: a Wayland client can neither place its window nor start the
// compositor's move or resize from the keyboard, only from a pointer
// button held down.
#include "platform/windowing/SystemKeys.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/OwnCaptions.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowSystemState.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

struct SystemMenuItems {
    bool minimize = false;
    bool maximize = false;
    bool close = false;
};

// What the window's style allows: a window of ours has its style; a
// window given its own hints (dialogs, message boxes, floating tool bars)
// has just the boxes its hints name.
SystemMenuItems ItemsFor(QWidget* window) {
    Qt::WindowFlags flags = window->windowFlags();
    if (OwnCaptionHints(window, flags) || (flags & Qt::CustomizeWindowHint))
        return {bool(flags & Qt::WindowMinimizeButtonHint), bool(flags & Qt::WindowMaximizeButtonHint),
                bool(flags & Qt::WindowCloseButtonHint)};
    if (WindowRecord* record = RecordOf(HandleForWidget(window)))
        return {bool(record->style & WS_MINIMIZEBOX), bool(record->style & WS_MAXIMIZEBOX),
                bool(record->style & WS_SYSMENU)};
    return {true, true, true};
}

}  // namespace

void ShowSystemMenu(QWidget* window) {
    const SystemMenuItems items = ItemsFor(window);
    const bool maximized = window->isMaximized() || window->isFullScreen();
    const bool sizable = window->minimumSize() != window->maximumSize();
    auto* menu = new QMenu(window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("system menu"));
    QPointer<QWidget> target(window);
    auto add = [&](const QString& text, bool enabled, auto act) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        // Once the menu is gone, so that the window has the keyboard back.
        QObject::connect(action, &QAction::triggered, window, [target, act] {
            QTimer::singleShot(0, target, [target, act] {
                if (target)
                    act(target.data());
            });
        });
        return action;
    };
    add(QString::fromUtf8(Tr("&Restore")), maximized, [](QWidget* w) { w->showNormal(); });
    add(QString::fromUtf8(Tr("&Move")), false, [](QWidget*) {});
    add(QString::fromUtf8(Tr("&Size")), false, [](QWidget*) {});
    add(QString::fromUtf8(Tr("Mi&nimize")), items.minimize, [](QWidget* w) { w->showMinimized(); });
    add(QString::fromUtf8(Tr("Ma&ximize")), items.maximize && sizable && !maximized,
        [](QWidget* w) { w->showMaximized(); });
    menu->addSeparator();
    QAction* close =
        add(QString::fromUtf8(Tr("&Close")) + QStringLiteral("\tAlt+F4"), items.close, [](QWidget* w) { w->close(); });
    menu->setDefaultAction(close);
    // Under the window's top left corner, where its caption begins.
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
}

namespace {

class SystemKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (modifiers != Qt::AltModifier || (key->key() != Qt::Key_F4 && key->key() != Qt::Key_Space))
            return QObject::eventFilter(watched, event);
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!window || (window->windowType() == Qt::Popup) || QApplication::activePopupWidget())
            return QObject::eventFilter(watched, event);
        if (key->isAutoRepeat())
            return true;
        QPointer<QWidget> target(window);
        const bool close = key->key() == Qt::Key_F4;
        // After the key's own delivery: a modal dialog's close ends its loop.
        QTimer::singleShot(0, window, [target, close] {
            if (!target || !target->isVisible())
                return;
            if (close)
                target->close();
            else
                ShowSystemMenu(target);
        });
        return true;
    }
};

}  // namespace

void WatchSystemKeys(WindowSystem::State& system) {
    if (!system.systemKeys && qApp && ToolkitOnWayland()) {
        system.systemKeys = std::make_unique<SystemKeys>();
        qApp->installEventFilter(system.systemKeys.get());
    }
}
