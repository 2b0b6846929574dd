// Keyboard conventions of the desktop that the toolkit does not follow by
// itself: F10 selects the menu bar's first item as Alt pressed and released
// alone does, and the arrow keys move through a dialog's radio group,
// ticking the button they reach and wrapping at the group's ends.
#include "platform/windowing/WindowRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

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

// Alt pressed and released alone, as the menu bar sees it.
void SelectFirstMenu(QWidget* window) {
    QObject* target = QGuiApplication::focusObject();
    if (!target)
        target = window;
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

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
        QTimer::singleShot(0, frame, [frame] {
            if (frame->menuBar() && frame->menuBar()->isVisible() && !frame->menuBar()->activeAction())
                SelectFirstMenu(frame);
        });
    });
}
