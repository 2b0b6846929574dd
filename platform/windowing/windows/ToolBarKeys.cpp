// A tool bar's keys. The bar is one stop in its window's tab order, reached
// and pressed from the keyboard; a floating bar passes F10 and the menu
// bar's keys on to its frame.
#include "platform/windowing/windows/ToolBarKeys.h"
#include "platform/windowing/KeyboardConventions.h"
#include "platform/windowing/Surfaces.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace {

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

QObject* WatchToolBarKeys(QToolBar* bar, QMainWindow* frame, QObject* watching) {
    if (!bar || !frame)
        return watching;
    auto* keys = watching ? static_cast<ToolBarKeys*>(watching) : new ToolBarKeys(bar, frame);
    keys->TakeButtons();
    return keys;
}
