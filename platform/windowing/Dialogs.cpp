/*
 * Runs modal dialogs described by templates, with Qt widgets standing behind window handles.
 * DialogBoxIndirect makes a record and a widget for the dialog and for each control, sends
 * WM_INITDIALOG and then blocks in Qt's event loop. Clicks, Esc and the close box travel back as
 * WM_COMMAND messages, and a handler finishes the dialog through EndDialog, which leaves the
 * result in the shared DialogData. The remaining functions find controls by id or group, read and
 * write their text, and answer the button and edit messages. Handles are looked up afresh at each
 * use, since a window may have gone in the meantime.
 */
#include "platform/windowing/Dialogs.h"

#include "platform/windowing/IconImages.h"
#include "platform/windowing/WindowSystemState.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <map>

// A running dialog's controls and outcome, held by its window record.
struct DialogData {
    std::vector<HWND> controls;  // template order
    // Runs parallel to controls: entry i is the kind of control i, so both must grow together.
    std::vector<DialogControlKind> kinds;
    // Kept apart from result because any number, 0 included, may be a real result.
    bool ended = false;
    INT_PTR result = 0;
};

namespace {

// Null for a handle without a record and for a window that is not a dialog, so callers test this
// one pointer.
DialogData* StateOf(HWND dialog) {
    WindowRecord* record = RecordOf(dialog);
    return record ? record->dialog.get() : nullptr;
}

QWidget* WidgetOf(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->widget.data() : nullptr;
}

// A handle without a record reads as style 0, that is, with neither WS_TABSTOP nor WS_GROUP set.
DWORD StyleOf(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->style : 0;
}

// The high word is widened before the shift, as a WORD would be promoted to a signed int. For
// example, lo 2 and hi 1 give 0x00010002.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(DWORD(lo) | (DWORD(hi) << 16)); }

// Esc and the close box become IDCANCEL for the dialog's owner to decide on;
// only EndDialog closes it.
class DialogWidget : public QDialog {
public:
    DialogWidget(HWND hwnd, QWidget* parent) : QDialog(parent), hwnd_(hwnd) {}
    // Qt calls this for Esc and for a close request. The base version is deliberately not called,
    // as it would hide the dialog before its owner had answered. The message carries lParam 0
    // because no control sent it.
    void reject() override {
        if (RecordOf(hwnd_))
            SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

private:
    HWND hwnd_;
};

// A group box's mnemonic moves the focus to the next tab stop after it, as
// its controls are its siblings, not its children.
class GroupBoxWidget : public QGroupBox {
public:
    GroupBoxWidget(HWND dialog, size_t index, const QString& title, QWidget* parent)
        : QGroupBox(title, parent), dialog_(dialog), index_(index) {}

protected:
    // Qt delivers the title's mnemonic as a Shortcut event. The base class would look for a child
    // to focus, and this box has none.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            FocusNextTabStop();
            return true;
        }
        return QGroupBox::event(event);
    }

private:
    void FocusNextTabStop() {
        DialogData* state = StateOf(dialog_);
        if (!state)
            return;
        // Starts just after the box itself and does not wrap round; with no tab stop left, the
        // focus stays where it is.
        for (size_t i = index_ + 1; i < state->controls.size(); ++i) {
            HWND control = state->controls[i];
            if (!(StyleOf(control) & WS_TABSTOP) || !WidgetOf(control))
                continue;
            // Into a radio group at its ticked button, as Tab would.
            if (state->kinds[i] == DialogControlKind::RadioButton)
                for (size_t j = i; j < state->controls.size() && state->kinds[j] == DialogControlKind::RadioButton &&
                                   (j == i || !(StyleOf(state->controls[j]) & WS_GROUP));
                     ++j)
                    if (auto* radio = qobject_cast<QRadioButton*>(WidgetOf(state->controls[j]));
                        radio && radio->isChecked())
                        control = state->controls[j];
            WidgetOf(control)->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }

    HWND dialog_;
    size_t index_;
};

// A width of 32 wins at once, wherever it stands: widths 16, 48, 32 give the 32, while 16 and 48
// give the 48. Without any image the pixmap is null, and the caller falls back to the template's
// size.
QPixmap IconPixmap(std::span<const unsigned char> file) {
    // The standard icon size; the largest image if the file has no 32 by 32.
    QImage best;
    for (const QImage& image : IconImages(file)) {
        if (image.width() == 32)
            return QPixmap::fromImage(image);
        if (image.width() > best.width())
            best = image;
    }
    return QPixmap::fromImage(best);
}

// Data that cannot be read as a BMP, an empty span included, leaves the image null and so gives a
// null pixmap.
QPixmap BitmapPixmap(std::span<const unsigned char> file) {
    QImage image;
    image.loadFromData(file.data(), int(file.size()), "BMP");
    return QPixmap::fromImage(image);
}

QString ButtonText(const char* text) { return QString::fromUtf8(text ? text : ""); }

// The kind is compared as well as the id, so an icon and a bitmap may share a number. No match
// gives an empty span.
std::span<const unsigned char> ImageFile(std::span<const DialogImage> images, DialogControlKind kind, UINT id) {
    for (const DialogImage& image : images)
        if (image.kind == kind && image.id == id)
            return image.file;
    return {};
}

}  // namespace

// Returns what EndDialog was given, IDCANCEL if the dialog went away without it, or -1 if the
// platform is not ready. The call does not return until the dialog is finished, while other events
// go on being handled inside it.
INT_PTR DialogBoxIndirect(HWND owner, const DialogTemplate& dialog, MessageSink* sink,
                          std::span<const DialogImage> images) {
    if (!IsPlatformReady())
        return -1;
    QWidget* ownerWidget = MainWidgetOf(owner);

    WindowRecord* dialogRecord = NewRecord(WindowKind::Dialog, RecordOf(owner) ? owner : nullptr, dialog.id,
                                           dialog.style, dialog.caption ? dialog.caption : "", sink);
    // From here on the handle, not the record pointer, identifies the dialog in callbacks, as the
    // record can vanish while messages are handled.
    const HWND hwnd = dialogRecord->handle;
    dialogRecord->dialog = std::make_shared<DialogData>();
    // Held apart from the record: the owner's end may take the record first.
    std::shared_ptr<DialogData> state = dialogRecord->dialog;

    auto* widget = new DialogWidget(hwnd, ownerWidget);
    dialogRecord->widget = widget;
    ApplyModalFrame(widget, dialog.style);
    widget->setWindowTitle(QString::fromStdString(dialogRecord->text));
    // With an owner only that window's chain is blocked; without one, the whole application is.
    widget->setWindowModality(ownerWidget ? Qt::WindowModal : Qt::ApplicationModal);
    widget->setSizeGripEnabled(false);

    QFont font = QApplication::font();
    if (dialog.pointSize > 0)
        font.setPointSize(dialog.pointSize);
    // The controls inherit this font from the dialog. It has to be the one measured below, or
    // their texts would not fit the cells computed from it.
    widget->setFont(font);
    // Dialog base units: a quarter of the average letter width across, an
    // eighth of the font height down.
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
    // rounds it. A row 364 pixels wide gives (14 + 1) / 2 = 7, so 50 units across become 350 / 4 =
    // 87 pixels.
    const int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const int baseY = metrics.height();
    auto toX = [baseX](int units) { return units * baseX / 4; };
    auto toY = [baseY](int units) { return units * baseY / 8; };
    widget->setFixedSize(toX(dialog.cx), toY(dialog.cy));


    // Carried from one control to the next: the group that a following radio button will join, or
    // null if it must start its own.
    QButtonGroup* radioGroup = nullptr;
    QWidget* previousTabStop = nullptr;
    HWND firstTabStop = nullptr;
    for (size_t index = 0; index < dialog.controls.size(); ++index) {
        const DialogControl& control = dialog.controls[index];
        WindowRecord* record = NewRecord(WindowKind::Control, hwnd, UINT(control.id),
                                         control.style | WS_CHILD | WS_VISIBLE, control.text ? control.text : "",
                                         nullptr);
        const HWND controlHandle = record->handle;
        const QString text = ButtonText(control.text);

        QWidget* child = nullptr;
        const WORD controlId = WORD(control.id);
        // Captures handles by value and checks both at the click, since either window may be gone
        // by then. The notification has the Win32 form: id in the low word, BN_CLICKED in the high
        // word, the control's handle in lParam.
        auto clicked = [hwnd, controlHandle, controlId] {
            if (RecordOf(hwnd) && RecordOf(controlHandle))
                SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                            reinterpret_cast<LPARAM>(controlHandle));
        };
        // Radio buttons A (WS_GROUP), B, C (WS_GROUP), D thus form the groups A, B and C, D. Any
        // other kind of control in between also ends a group.
        if (control.kind != DialogControlKind::RadioButton || (control.style & WS_GROUP))
            radioGroup = nullptr;
        switch (control.kind) {
        case DialogControlKind::PushButton:
        case DialogControlKind::DefPushButton: {
            auto* button = new QPushButton(text, widget);
            // Lets Enter press whichever push button has the focus; with the focus elsewhere,
            // Enter goes to the default button.
            button->setAutoDefault(true);
            button->setDefault(control.kind == DialogControlKind::DefPushButton);
            QObject::connect(button, &QPushButton::clicked, button, clicked);
            child = button;
            break;
        }
        case DialogControlKind::CheckBox: {
            auto* box = new QCheckBox(text, widget);
            QObject::connect(box, &QCheckBox::clicked, box, clicked);
            child = box;
            break;
        }
        case DialogControlKind::RadioButton: {
            auto* radio = new QRadioButton(text, widget);
            // All radio buttons here share one parent, and without groups Qt would treat them as a
            // single exclusive set. The group is a child of the dialog, which is how the search
            // after the loop finds it.
            if (!radioGroup) {
                radioGroup = new QButtonGroup(widget);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(radio);
            QObject::connect(radio, &QRadioButton::clicked, radio, clicked);
            child = radio;
            break;
        }
        case DialogControlKind::Edit: {
            auto* edit = new QLineEdit(text, widget);
            // The pattern also accepts an empty field, so the user can clear it while typing.
            if (control.style & ES_NUMBER)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            if (!(control.style & WS_BORDER))
                edit->setFrame(false);
            child = edit;
            break;
        }
        case DialogControlKind::Static: {
            auto* label = new QLabel(text, widget);
            // Keeps Qt from guessing that a text with angle brackets is rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            child = label;
            break;
        }
        case DialogControlKind::GroupBox:
            // The index is the box's own place in state->controls, because each pass of this loop
            // appends exactly one entry.
            child = new GroupBoxWidget(hwnd, index, text, widget);
            break;
        case DialogControlKind::Icon:
        case DialogControlKind::Bitmap: {
            auto* label = new QLabel(widget);
            const auto file = ImageFile(images, control.kind, control.imageId);
            const QPixmap pixmap = control.kind == DialogControlKind::Icon ? IconPixmap(file) : BitmapPixmap(file);
            label->setPixmap(pixmap);
            if (control.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            child = label;
            break;
        }
        }
        record->widget = child;
        const QRect cell(toX(control.x), toY(control.y), toX(control.cx), toY(control.cy));
        if (control.kind == DialogControlKind::Icon || control.kind == DialogControlKind::Bitmap) {
            // Pictures take their image's size, as picture statics do.
            auto* label = static_cast<QLabel*>(child);
            // The frame takes room on both sides: a 32 by 32 icon in a frame 1 pixel wide gets a
            // 34 by 34 label. With no pixmap the template's cell is used.
            const int frame = 2 * label->frameWidth();
            const QSize size = label->pixmap().isNull() ? cell.size() : label->pixmap().size() + QSize(frame, frame);
            child->setGeometry(QRect(cell.topLeft(), size));
        } else {
            child->setGeometry(cell);
        }
        if (control.style & WS_DISABLED)
            child->setEnabled(false);

        const bool focusable = control.kind != DialogControlKind::Static && control.kind != DialogControlKind::GroupBox &&
                               control.kind != DialogControlKind::Icon && control.kind != DialogControlKind::Bitmap;
        if (!focusable)
            child->setFocusPolicy(Qt::NoFocus);
        else if (control.style & WS_TABSTOP) {
            child->setFocusPolicy(Qt::StrongFocus);
            // Chains each tab stop to the one before it, so Tab follows the template's order.
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, child);
            previousTabStop = child;
            if (!firstTabStop)
                firstTabStop = controlHandle;
        } else {
            // A click can focus it, but Tab passes it by, as with the radio buttons of a group
            // that lack WS_TABSTOP.
            child->setFocusPolicy(Qt::ClickFocus);
        }
        state->controls.push_back(controlHandle);
        state->kinds.push_back(control.kind);
    }

    // Done after the loop, when each group holds all its buttons.
    for (QButtonGroup* group : widget->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
        WatchRadioGroupKeys(group);
    // Must come before WM_INITDIALOG, so that the sink already has its handle when the first
    // message arrives.
    if (sink)
        sink->AttachHandle(hwnd);
    // All controls exist by now but nothing has been shown, so the handler can fill them in. A
    // nonzero answer asks for the focus on the first tab stop; zero leaves the focus as the
    // handler set it.
    const LRESULT initResult =
        SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
    if (QWidget* first = WidgetOf(firstTabStop); initResult && first)
        first->setFocus(Qt::TabFocusReason);

    // The widget can be deleted while exec runs its nested event loop, and the guard then turns
    // null.
    QPointer<QDialog> guard = widget;
    // If the handler of WM_INITDIALOG has already called EndDialog, the dialog is never shown and
    // its result is returned directly.
    if (!state->ended && RecordOf(hwnd))
        widget->exec();
    if (guard)
        ReactivateOwner(guard->parentWidget());
    const INT_PTR result = state->ended ? state->result : IDCANCEL;
    // The dialog's window goes with its controls and widgets, unless the
    // owner's end took it already.
    DestroyWindow(hwnd);
    return result;
}

// Stores the result and ends the event loop, but destroys nothing: DialogBoxIndirect does that
// once exec has returned. Returns FALSE if the handle is not a live dialog.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogData* state = StateOf(dialog);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = result;
    // Not visible yet means the call came during WM_INITDIALOG, where the ended flag alone
    // suffices. The narrowing to int affects only Qt's own code; the caller gets the full value
    // from state->result.
    if (auto* widget = qobject_cast<QDialog*>(WidgetOf(dialog)); widget && widget->isVisible())
        widget->done(int(result));
    return TRUE;
}

// If several controls share an id, the first in template order is returned. Controls whose record
// has gone are skipped, and null means no match.
HWND GetDlgItem(HWND dialog, int id) {
    if (DialogData* state = StateOf(dialog))
        for (HWND control : state->controls)
            if (RecordOf(control) && int(GetDlgCtrlID(control)) == id)
                return control;
    return nullptr;
}

// Collects radio buttons from firstId up to the next control with WS_GROUP. With ids 10
// (WS_GROUP), 11, 12 and 13 (WS_GROUP), asking for 10 yields 10, 11 and 12, while asking for 11
// yields 11 and 12. Other kinds in the run are passed over, and an unknown id gives an empty list.
std::vector<HWND> GetRadioGroup(HWND dialog, int firstId) {
    std::vector<HWND> group;
    DialogData* state = StateOf(dialog);
    if (!state)
        return group;
    bool inGroup = false;
    for (size_t i = 0; i < state->controls.size(); ++i) {
        HWND control = state->controls[i];
        if (!inGroup) {
            // WS_GROUP is not tested on the control that opens the run, as it would end the group
            // at its own first button.
            inGroup = int(GetDlgCtrlID(control)) == firstId;
        } else if (StyleOf(control) & WS_GROUP) {
            break;
        }
        if (inGroup && state->kinds[i] == DialogControlKind::RadioButton)
            group.push_back(control);
    }
    return group;
}

// Controls start without a sink; this gives them one, or takes it away if sink is null.
void SubclassControl(HWND control, MessageSink* sink) {
    if (WindowRecord* record = RecordOf(control)) {
        record->sink = sink;
        if (sink)
            sink->AttachHandle(control);
    }
}

// QAbstractButton covers push buttons, check boxes and radio buttons alike. A handle without a
// widget fails every cast and returns false.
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

// On false, text is left as the caller passed it.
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

// Answers the button and edit messages from the widget's state. A message sent to the wrong kind
// of control changes nothing and returns 0.
LRESULT ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = WidgetOf(control);
    switch (message) {
    case BM_GETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Any value other than BST_CHECKED, BST_INDETERMINATE included, clears the tick.
            // Setting it from here sends no WM_COMMAND, because Qt's clicked signal does not
            // follow setChecked.
            const bool checked = wParam == BST_CHECKED;
            // An exclusive group keeps its ticked button; let go of it to clear it.
            QButtonGroup* group = button->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive && !checked)
                group->setExclusive(false);
            button->setChecked(checked);
            // Turning exclusiveness back on ticks nothing by itself, so the group may stay with no
            // button ticked.
            if (exclusive && !checked)
                group->setExclusive(true);
        }
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, here 32767, which is also the default of QLineEdit.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setMaxLength(wParam == 0 ? 32767 : int(wParam));
        return 0;
    case EM_SETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The conversion to int makes a wParam with all bits set read as -1, the mark for
            // removing the selection.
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
    default:
        (void)lParam;
        return 0;
    }
}
