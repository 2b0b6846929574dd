// Control windows: their text, their check state and their edit messages,
// on the widgets a dialog built for them.
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/WindowRecord.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

void SubclassControl(HWND control, MessageSink* sink) {
    if (WindowRecord* record = RecordOf(control)) {
        record->sink = sink;
        if (sink)
            sink->AttachHandle(control);
    }
}

bool SetControlText(HWND control, const std::string& text) {
    const QString value = QString::fromStdString(text);
    QWidget* widget = WidgetOf(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(value);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else
        return false;
    return true;
}

bool GetControlText(HWND control, std::string& text) {
    QWidget* widget = WidgetOf(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->text().toStdString();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text().toStdString();
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        text = box->title().toStdString();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text().toStdString();
    else
        return false;
    return true;
}

LRESULT ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = WidgetOf(control);
    switch (message) {
    case BM_GETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const bool checked = wParam == BST_CHECKED;
            // An exclusive group keeps its ticked button; let go of it to clear it.
            QButtonGroup* group = button->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive && !checked)
                group->setExclusive(false);
            button->setChecked(checked);
            if (exclusive && !checked)
                group->setExclusive(true);
        }
        return 0;
    case EM_LIMITTEXT:
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setMaxLength(wParam == 0 ? 32767 : int(wParam));
        return 0;
    case EM_SETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const int start = int(WPARAM(wParam));
            const int end = int(lParam);
            if (start == 0 && end == -1)
                edit->selectAll();
            else if (start == -1)
                edit->deselect();
            else
                edit->setSelection(start, end - start);
        }
        return 0;
    default: (void)lParam; return 0;
    }
}
