// Keyboard conventions of the desktop that the toolkit does not follow by
// itself: F10 selects the menu bar's first item as Alt pressed and released
// alone does, from the view and from a floating tool bar too, and the menu
// bar shows the item selected; the arrow keys move through a dialog's radio
// group, ticking the button they reach and wrapping at the group's ends;
// a tool bar's buttons are reached and pressed from the keyboard.
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

class RadioGroupKeys : public QObject {
public:
    explicit RadioGroupKeys(QButtonGroup* group) : QObject(group), group_(group) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QObject::eventFilter(watched, event);
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        default: return QObject::eventFilter(watched, event);
        }
        const QList<QAbstractButton*> buttons = group_->buttons();  // in the template's order
        const int count = int(buttons.size());
        const int from = int(buttons.indexOf(static_cast<QAbstractButton*>(watched)));
        if (from < 0)
            return QObject::eventFilter(watched, event);
        for (int i = 1; i < count; ++i) {
            QAbstractButton* next = buttons[(from + step * i + count * count) % count];
            if (next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::TabFocusReason);
                if (!next->isChecked())
                    next->click();  // an automatic radio button is ticked where the keys leave it
                break;
            }
        }
        return true;
    }

private:
    QButtonGroup* group_;
};

// A menu bar that draws its selected item as it draws it while the item's
// menu is open, whether the keys (F10, Alt) or the pointer selected it, as
// the desktop's menus show their selection either way. Some styles draw a
// menu bar item highlighted only while its menu is open, which left a
// keyboard user with no sign of where they were.
//
// Keys that came from a floating tool bar leave the frame with no focus
// widget for the menu bar to give the focus back to when it is done; the
// view is named for it then.
class SelectionMenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

    void ReturnFocusTo(QWidget* widget) { returnTo_ = widget; }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenuBar::initStyleOption(option, action);
        if ((option->state & QStyle::State_Selected) && (option->state & QStyle::State_Enabled))
            option->state |= QStyle::State_Sunken;
    }

    bool event(QEvent* event) override {
        const bool handled = QMenuBar::event(event);
        if (returnTo_ && !activeAction()) {
            if (event->type() == QEvent::FocusOut) {
                returnTo_ = nullptr;  // the focus went elsewhere
            } else if (hasFocus() && !returnPending_) {
                // Once the menu bar is settled: a menu that closes leaves its
                // title unselected for a moment.
                returnPending_ = true;
                QTimer::singleShot(0, this, [this] {
                    returnPending_ = false;
                    if (returnTo_ && hasFocus() && !activeAction())
                        std::exchange(returnTo_, nullptr)->setFocus(Qt::MenuBarFocusReason);
                });
            }
        }
        return handled;
    }

private:
    QPointer<QWidget> returnTo_;
    bool returnPending_ = false;
};

// Alt pressed and released alone, as the menu bar sees it: the menu bar
// watches its frame for the key, wherever the focus is inside the frame.
void SelectFirstMenu(QMainWindow* frame) {
    // With the keys in a floating tool bar, none of the frame's widgets has
    // the focus: the menu bar gives it to the view when done.
    QWidget* focus = QApplication::focusWidget();
    if (auto* bar = dynamic_cast<SelectionMenuBar*>(frame->menuBar()); bar && (!focus || focus->window() != frame))
        bar->ReturnFocusTo(frame->centralWidget());
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(frame, &press);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(frame, &down);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(frame, &release);
}

bool MenuBarShown(QMainWindow* frame) {
    return frame && frame->menuWidget() && frame->menuBar()->isVisible() && !frame->isMinimized();
}

// F10 selects the frame's first menu. It comes from the frame or from one
// of its floating tool bars, whose keys the frame's shortcuts hear too.
// From a bar, the frame takes the keyboard where the display lets a
// program move it (X11); selected first, the menu bar is where the frame's
// focus goes when it does.
void MenuFromF10(QMainWindow* frame) {
    if (!MenuBarShown(frame) || frame->menuBar()->activeAction())
        return;
    SelectFirstMenu(frame);
    if (!frame->isActiveWindow() && !ToolkitOnWayland())
        frame->activateWindow();
}

// Keys for a tool bar's buttons. The bar is one stop in its window's tab
// order: one button at a time takes the focus from Tab (the last one the
// keys reached, while it is enabled), the arrow keys move between the
// enabled buttons and wrap, Space or Return presses the button, and Esc
// gives the keyboard back to the frame's view. A floating bar is a window
// of its own: Tab leaves it for the view too, and where F10 there selected
// the frame's first menu but the frame could not take the keyboard, the
// bar passes its keys on to the menu bar. The program's accelerators bind
// none of these keys, and an accelerator would still come first: the
// frame's shortcuts hear a key before the focused button does.
class ToolBarKeys : public QObject {
public:
    ToolBarKeys(QToolBar* bar, QMainWindow* frame) : QObject(bar), bar_(bar), frame_(frame) {
        bar->installEventFilter(this);
    }

    // Takes the bar's buttons as they are now.
    void TakeButtons() {
        buttons_.clear();
        for (QAction* action : bar_->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar_->widgetForAction(action));
            if (!button || action->isSeparator())
                continue;
            button->installEventFilter(this);
            QObject::disconnect(action, &QAction::changed, this, nullptr);
            QObject::connect(action, &QAction::changed, this, [this] { PlaceStop(); });
            buttons_.emplace_back(button);
        }
        stop_ = nullptr;
        PlaceStop();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (ForwardToMenuBar(key))
            return true;
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->hasFocus())
            return QObject::eventFilter(watched, event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QObject::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down: Move(button, 1); return true;
        case Qt::Key_Left:
        case Qt::Key_Up: Move(button, -1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!key->isAutoRepeat())
                button->click();
            return true;
        case Qt::Key_Escape: BackToView(); return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (bar_->isWindow()) {
                BackToView();
                return true;
            }
            break;  // the window's tab order leads on from the bar's one stop
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Where the keys reached last, or the first enabled button, takes Tab.
    void PlaceStop() {
        QToolButton* stop = stop_ && stop_->isEnabled() ? stop_.data() : nullptr;
        for (const QPointer<QToolButton>& button : buttons_)
            if (!stop && button && button->isEnabled())
                stop = button;
        stop_ = stop;
        for (const QPointer<QToolButton>& button : buttons_)
            if (button)
                button->setFocusPolicy(button == stop ? Qt::TabFocus : Qt::NoFocus);
    }

    void Move(QToolButton* from, int step) {
        const int count = int(buttons_.size());
        int at = 0;
        while (at < count && buttons_[size_t(at)] != from)
            ++at;
        if (at == count)
            return;
        for (int i = 1; i < count; ++i) {
            QToolButton* next = buttons_[size_t((at + step * i + count * count) % count)];
            if (next && next->isEnabled() && next->isVisible()) {
                stop_ = next;
                PlaceStop();
                next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return;
            }
        }
    }

    void BackToView() {
        if (!frame_)
            return;
        QWidget* view = frame_->centralWidget();
        if (bar_->isWindow() && !ToolkitOnWayland())
            frame_->activateWindow();
        if (view)
            view->setFocus(Qt::OtherFocusReason);
    }

    // A floating bar's F10 selects the frame's first menu (the frame's
    // shortcuts serve its tool windows). Where the frame could not take the
    // keyboard (Wayland), the bar's keys go to the menu bar while it holds
    // that selection; an open menu takes the keys by itself.
    bool ForwardToMenuBar(QKeyEvent* key) {
        if (!bar_->isWindow() || !bar_->isActiveWindow() || !MenuBarShown(frame_) || frame_->isActiveWindow() ||
            QApplication::activePopupWidget())
            return false;
        QMenuBar* menuBar = frame_->menuBar();
        if (frame_->focusWidget() != menuBar || !menuBar->activeAction())
            return false;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        QApplication::sendEvent(menuBar, &copy);
        return true;
    }

    QPointer<QToolBar> bar_;
    QPointer<QMainWindow> frame_;
    std::vector<QPointer<QToolButton>> buttons_;
    QPointer<QToolButton> stop_;
};

}  // namespace

void WatchRadioGroupKeys(QButtonGroup* group) {
    if (!group)
        return;
    auto* keys = new RadioGroupKeys(group);
    for (QAbstractButton* button : group->buttons())
        button->installEventFilter(keys);
}

void WatchMenuBarKeys(QMainWindow* frame) {
    if (!frame)
        return;
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), frame);
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, frame, [frame] {
        // Once the key's own handling is over, as for a real Alt.
        QTimer::singleShot(0, frame, [frame] { MenuFromF10(frame); });
    });
}

QMenuBar* CreateMenuBar(QMainWindow* frame) { return new SelectionMenuBar(frame); }

QObject* WatchToolBarKeys(QToolBar* bar, QMainWindow* frame, QObject* watching) {
    if (!bar || !frame)
        return watching;
    auto* keys = watching ? static_cast<ToolBarKeys*>(watching) : new ToolBarKeys(bar, frame);
    keys->TakeButtons();
    return keys;
}
