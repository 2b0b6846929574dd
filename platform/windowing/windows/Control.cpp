// Control windows: their text, their check state and their edit messages,
// on the widgets a dialog built for them.
#include "platform/windowing/windows/Control.h"

#include "platform/windowing/Dialogs.h"
#include "platform/windowing/HandleTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// BuildDialogControls makes controls without a sink; this gives one to a control that already
// exists. The sink is set before AttachHandle, so messages sent from there already reach it. A
// null sink detaches the present one.
void SubclassControl(HWND control, MessageSink* sink) {
    if (WindowRecord* record = RecordOf(control)) {
        record->sink = sink;
        if (sink)
            sink->AttachHandle(control);
    }
}

BOOL ControlPart::ShowText(WindowRecord& record) {
    const QString value = QString::fromStdString(record.text);
    QWidget* widget = record.widget;
    // Push buttons, check boxes and radio buttons all take the QAbstractButton branch. A widget
    // that is gone matches no cast and ends in FALSE.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(value);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else
        return FALSE;
    return TRUE;
}

bool ControlPart::ReadText(WindowRecord& record, std::string& text) {
    QWidget* widget = record.widget;
    // Read from the widget, since typing changes the field but not the record's text. On false,
    // `text` is untouched and GetWindowText falls back to its other sources.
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

bool ControlPart::DefaultMessage(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    QWidget* widget = record.widget;
    // Set before the switch, so that a message meant for another type of widget is still answered
    // with 0.
    result = 0;
    switch (message) {
    case BM_GETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            result = button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return true;
    case BM_SETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Any value but BST_CHECKED clears the button.
            const bool checked = wParam == BST_CHECKED;
            // An exclusive group keeps its ticked button; let go of it to clear it.
            QButtonGroup* group = button->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive && !checked)
                group->setExclusive(false);
            // This does not emit clicked, the signal that sends WM_COMMAND, so a check set by the
            // program is not reported as a click.
            button->setChecked(checked);
            if (exclusive && !checked)
                group->setExclusive(true);
        }
        return true;
    case EM_LIMITTEXT:
        // 0 asks for the largest limit, here 32767, which is also QLineEdit's default. A smaller
        // limit cuts text already in the field: with 5, "1234567" becomes "12345".
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setMaxLength(wParam == 0 ? 32767 : int(wParam));
        return true;
    case EM_SETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Start and end are positions, while Qt wants a start and a length: 2 and 5 become
            // setSelection(2, 3), the characters at 2, 3 and 4. The pair 0 and -1 selects
            // everything, and a start of -1 clears the selection.
            const int start = int(WPARAM(wParam));
            const int end = int(lParam);
            if (start == 0 && end == -1)
                edit->selectAll();
            else if (start == -1)
                edit->deselect();
            else
                edit->setSelection(start, end - start);
        }
        return true;
    default: return true;  // a control answers every other message with 0
    }
}
