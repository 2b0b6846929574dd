// A modal dialog from its template: the window and its frame, the controls
// (DialogControls.cpp) in dialog units (DialogLayout.h), WM_INITDIALOG and
// the first focus, the modal loop, the owner active again, and the teardown.
#include "platform/windowing/windows/Dialog.h"

#include "platform/windowing/Dispatch.h"
#include "platform/windowing/EventLoop.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/ModalFrames.h"
#include "platform/windowing/OwnCaptions.h"
#include "platform/windowing/Windows.h"
#include "platform/windowing/windows/DialogControls.h"
#include "platform/windowing/windows/DialogLayout.h"

#include <QDialog>
#include <QPointer>

namespace {

// Esc and the close box become IDCANCEL for the dialog's owner to decide on;
// only EndDialog closes it.
class DialogWidget : public QDialog {
public:
    DialogWidget(HWND hwnd, QWidget* parent) : QDialog(parent), hwnd_(hwnd) {}
    void reject() override {
        if (RecordOf(hwnd_))
            SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

private:
    HWND hwnd_;
};

// The dialog's window and widget, sized and framed as the template says.
HWND CreateDialogWindow(HWND owner, const DialogTemplate& dialog, MessageSink* sink, const DialogUnits& units,
                        const QFont& font) {
    WindowRecord* record = NewRecord(std::make_unique<DialogPart>(), RecordOf(owner) ? owner : nullptr, dialog.id,
                                     dialog.style, dialog.caption ? dialog.caption : "", sink);
    auto* widget = new DialogWidget(record->handle, MainWidgetOf(owner));
    record->widget = widget;
    ApplyModalFrame(widget, dialog.style);
    widget->setWindowTitle(QString::fromStdString(record->text));
    widget->setWindowModality(widget->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    widget->setSizeGripEnabled(false);
    widget->setFont(font);
    widget->setFixedSize(units.ToX(dialog.cx), units.ToY(dialog.cy));
    return record->handle;
}

// Runs the dialog until EndDialog, unless it ended already or its owner's
// end took it; the owner is active again afterwards.
void RunModalLoop(HWND hwnd, const DialogOutcome& outcome) {
    auto* widget = qobject_cast<QDialog*>(WidgetOf(hwnd));
    QPointer<QDialog> guard = widget;
    if (widget && !outcome.ended)
        widget->exec();
    if (guard)
        ReactivateOwner(guard->parentWidget());
}

}  // namespace

INT_PTR DialogBoxIndirect(HWND owner, const DialogTemplate& dialog, MessageSink* sink,
                          std::span<const DialogImage> images) {
    if (!IsPlatformReady())
        return -1;
    const QFont font = DialogFont(dialog);
    const DialogUnits units(font);
    const HWND hwnd = CreateDialogWindow(owner, dialog, sink, units, font);
    const std::shared_ptr<DialogOutcome> outcome = PartOf<DialogPart>(hwnd)->outcome;
    const HWND firstTabStop = BuildDialogControls(hwnd, dialog, images, units);
    GiveOwnCaption(WidgetOf(hwnd));

    if (sink)
        sink->AttachHandle(hwnd);
    const LRESULT initResult = SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
    if (QWidget* first = WidgetOf(firstTabStop); initResult && first)
        first->setFocus(Qt::TabFocusReason);

    RunModalLoop(hwnd, *outcome);
    const INT_PTR result = outcome->ended ? outcome->result : IDCANCEL;
    // The dialog's window goes with its controls and widgets, unless the
    // owner's end took it already.
    DestroyWindow(hwnd);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogPart* state = PartOf<DialogPart>(dialog);
    if (!state)
        return FALSE;
    state->outcome->ended = true;
    state->outcome->result = result;
    if (auto* widget = qobject_cast<QDialog*>(WidgetOf(dialog)); widget && widget->isVisible())
        widget->done(int(result));
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (DialogPart* state = PartOf<DialogPart>(dialog))
        for (HWND control : state->controls)
            if (RecordOf(control) && int(GetDlgCtrlID(control)) == id)
                return control;
    return nullptr;
}

std::vector<HWND> GetRadioGroup(HWND dialog, int firstId) {
    std::vector<HWND> group;
    DialogPart* state = PartOf<DialogPart>(dialog);
    if (!state)
        return group;
    bool inGroup = false;
    for (size_t i = 0; i < state->controls.size(); ++i) {
        HWND control = state->controls[i];
        if (!inGroup) {
            inGroup = int(GetDlgCtrlID(control)) == firstId;
        } else if (StyleOf(control) & WS_GROUP) {
            break;
        }
        if (inGroup && state->kinds[i] == DialogControlKind::RadioButton)
            group.push_back(control);
    }
    return group;
}
