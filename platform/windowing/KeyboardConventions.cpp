// Keyboard conventions of the desktop that Qt does not follow by itself:
// F10 selects the menu bar's first item as Alt pressed and released alone
// does, from the view and from a floating tool bar too, and the menu bar
// shows the item selected; the arrow keys move through a dialog's radio
// group, ticking the button they reach and wrapping at the group's ends.
// (A tool bar's keys are the tool bar's: windows/ToolBarKeys.cpp.)
#include "platform/windowing/KeyboardConventions.h"

#include "platform/windowing/Surfaces.h"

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

#include <utility>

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

}  // namespace

bool MenuBarShown(QMainWindow* frame) {
    return frame && frame->menuWidget() && frame->menuBar()->isVisible() && !frame->isMinimized();
}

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
