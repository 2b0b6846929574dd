#include "platform/windowing/Dialogs.h"

#include "platform/framework/Resources.h"
#include "platform/windowing/WindowRecord.h"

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

namespace {

struct DialogState {
    QDialog* widget = nullptr;
    std::vector<HWND> controls;  // template order
    std::vector<DialogControlKind> kinds;
    bool ended = false;
    INT_PTR result = 0;
};

std::map<HWND, DialogState*>& Dialogs() {
    static std::map<HWND, DialogState*> dialogs;
    return dialogs;
}

DialogState* StateOf(HWND dialog) {
    auto it = Dialogs().find(dialog);
    return it == Dialogs().end() ? nullptr : it->second;
}

constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(DWORD(lo) | (DWORD(hi) << 16)); }

// Esc and the close box become IDCANCEL for the dialog's owner to decide on;
// only EndDialog closes it.
class DialogWidget : public QDialog {
public:
    DialogWidget(HWND hwnd, QWidget* parent) : QDialog(parent), hwnd_(hwnd) {}
    void reject() override {
        if (IsLiveRecord(hwnd_))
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
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            FocusNextTabStop();
            return true;
        }
        return QGroupBox::event(event);
    }

private:
    void FocusNextTabStop() {
        DialogState* state = StateOf(dialog_);
        if (!state)
            return;
        for (size_t i = index_ + 1; i < state->controls.size(); ++i) {
            HWND control = state->controls[i];
            if (!(control->style & WS_TABSTOP) || !control->widget)
                continue;
            // Into a radio group at its ticked button, as Tab would.
            if (state->kinds[i] == DialogControlKind::RadioButton)
                for (size_t j = i; j < state->controls.size() && state->kinds[j] == DialogControlKind::RadioButton &&
                                   (j == i || !(state->controls[j]->style & WS_GROUP));
                     ++j)
                    if (auto* radio = qobject_cast<QRadioButton*>(state->controls[j]->widget.data());
                        radio && radio->isChecked())
                        control = state->controls[j];
            control->widget->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }

    HWND dialog_;
    size_t index_;
};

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

QPixmap BitmapPixmap(std::span<const unsigned char> file) {
    QImage image;
    image.loadFromData(file.data(), int(file.size()), "BMP");
    return QPixmap::fromImage(image);
}

QString ButtonText(const char* text) { return QString::fromUtf8(text ? text : ""); }

}  // namespace

INT_PTR DialogBoxIndirect(HWND owner, const DialogTemplate& dialog, MessageSink* sink) {
    if (!qApp)
        return -1;
    QWidget* ownerWidget = MainWidgetOf(owner);

    auto* hwnd = new WindowRecord;
    hwnd->kind = WindowKind::Dialog;
    hwnd->sink = sink;
    hwnd->parent = owner;
    hwnd->id = dialog.id;
    hwnd->style = dialog.style;
    hwnd->text = dialog.caption ? dialog.caption : "";
    RegisterRecord(hwnd);

    auto* widget = new DialogWidget(hwnd, ownerWidget);
    ApplyModalFrame(widget, dialog.style);
    widget->setWindowTitle(QString::fromStdString(hwnd->text));
    widget->setWindowModality(ownerWidget ? Qt::WindowModal : Qt::ApplicationModal);
    widget->setSizeGripEnabled(false);
    hwnd->widget = widget;

    QFont font = QApplication::font();
    if (dialog.pointSize > 0)
        font.setPointSize(dialog.pointSize);
    widget->setFont(font);
    // Dialog base units: a quarter of the average letter width across, an
    // eighth of the font height down.
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const int baseY = metrics.height();
    auto toX = [baseX](int units) { return units * baseX / 4; };
    auto toY = [baseY](int units) { return units * baseY / 8; };
    widget->setFixedSize(toX(dialog.cx), toY(dialog.cy));

    DialogState state;
    state.widget = widget;
    Dialogs()[hwnd] = &state;

    QButtonGroup* radioGroup = nullptr;
    QWidget* previousTabStop = nullptr;
    HWND firstTabStop = nullptr;
    for (size_t index = 0; index < dialog.controls.size(); ++index) {
        const DialogControl& control = dialog.controls[index];
        auto* record = new WindowRecord;
        record->kind = WindowKind::Control;
        record->parent = hwnd;
        record->id = UINT(control.id);
        record->style = control.style | WS_CHILD | WS_VISIBLE;
        record->text = control.text ? control.text : "";
        RegisterRecord(record);
        const QString text = ButtonText(control.text);

        QWidget* child = nullptr;
        auto clicked = [hwnd, record] {
            if (IsLiveRecord(hwnd) && IsLiveRecord(record))
                SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(WORD(record->id), BN_CLICKED),
                            reinterpret_cast<LPARAM>(record));
        };
        if (control.kind != DialogControlKind::RadioButton || (control.style & WS_GROUP))
            radioGroup = nullptr;
        switch (control.kind) {
        case DialogControlKind::PushButton:
        case DialogControlKind::DefPushButton: {
            auto* button = new QPushButton(text, widget);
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
            if (control.style & ES_NUMBER)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            if (!(control.style & WS_BORDER))
                edit->setFrame(false);
            child = edit;
            break;
        }
        case DialogControlKind::Static: {
            auto* label = new QLabel(text, widget);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            child = label;
            break;
        }
        case DialogControlKind::GroupBox:
            child = new GroupBoxWidget(hwnd, index, text, widget);
            break;
        case DialogControlKind::Icon:
        case DialogControlKind::Bitmap: {
            auto* label = new QLabel(widget);
            const QPixmap pixmap = control.kind == DialogControlKind::Icon ? IconPixmap(AfxFindIcon(control.imageId))
                                                                           : BitmapPixmap(AfxFindBitmap(control.imageId));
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
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, child);
            previousTabStop = child;
            if (!firstTabStop)
                firstTabStop = record;
        } else {
            child->setFocusPolicy(Qt::ClickFocus);
        }
        state.controls.push_back(record);
        state.kinds.push_back(control.kind);
    }

    for (QButtonGroup* group : widget->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
        WatchRadioGroupKeys(group);
    if (sink)
        sink->AttachHandle(hwnd);
    const LRESULT initResult =
        SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
    if (initResult && IsLiveRecord(firstTabStop) && firstTabStop->widget)
        firstTabStop->widget->setFocus(Qt::TabFocusReason);

    if (!state.ended)
        widget->exec();
    ReactivateOwner(widget->parentWidget());
    const INT_PTR result = state.ended ? state.result : IDCANCEL;
    Dialogs().erase(hwnd);
    DestroyWindow(hwnd);
    delete widget;
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = StateOf(dialog);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = result;
    if (state->widget->isVisible())
        state->widget->done(int(result));
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (DialogState* state = StateOf(dialog))
        for (HWND control : state->controls)
            if (int(control->id) == id)
                return control;
    return nullptr;
}

std::vector<HWND> GetRadioGroup(HWND dialog, int firstId) {
    std::vector<HWND> group;
    DialogState* state = StateOf(dialog);
    if (!state)
        return group;
    bool inGroup = false;
    for (size_t i = 0; i < state->controls.size(); ++i) {
        HWND control = state->controls[i];
        if (!inGroup) {
            inGroup = int(control->id) == firstId;
        } else if (control->style & WS_GROUP) {
            break;
        }
        if (inGroup && state->kinds[i] == DialogControlKind::RadioButton)
            group.push_back(control);
    }
    return group;
}

void SubclassControl(HWND control, MessageSink* sink) {
    if (IsLiveRecord(control)) {
        control->sink = sink;
        if (sink)
            sink->AttachHandle(control);
    }
}

bool SetControlText(HWND control, const std::string& text) {
    const QString value = QString::fromStdString(text);
    QWidget* widget = control->widget.data();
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
    QWidget* widget = control->widget.data();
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
    QWidget* widget = control->widget.data();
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
    default:
        (void)lParam;
        return 0;
    }
}
