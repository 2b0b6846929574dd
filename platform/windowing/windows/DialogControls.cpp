// The controls of a dialog built from its template: one window and one
// widget per control, placed in dialog units, with the template's tab order,
// radio groups, pictures and group-box mnemonics.
#include "platform/windowing/windows/DialogControls.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/IconImages.h"
#include "platform/windowing/KeyboardConventions.h"
#include "platform/windowing/windows/Control.h"
#include "platform/windowing/windows/Dialog.h"
#include "platform/windowing/windows/DialogLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QValidator>

#include <vector>

namespace {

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
        DialogPart* state = PartOf<DialogPart>(dialog_);
        if (!state)
            return;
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

// ES_NUMBER: digits only. A digit of another script (Arabic-Indic, as an
// Arabic keyboard types them, or full width, as Japanese input gives them)
// is taken as the plain digit of the same value, so that the field holds the
// number the program reads, whatever the keyboard.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (c.isDigit() && c.digitValue() >= 0)
                c = QChar(u'0' + c.digitValue());
            else
                return Invalid;
        }
        return Acceptable;
    }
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

std::span<const unsigned char> ImageFile(std::span<const DialogImage> images, DialogControlKind kind, UINT id) {
    for (const DialogImage& image : images)
        if (image.kind == kind && image.id == id)
            return image.file;
    return {};
}

bool Focusable(DialogControlKind kind) {
    return kind != DialogControlKind::Static && kind != DialogControlKind::GroupBox &&
           kind != DialogControlKind::Icon && kind != DialogControlKind::Bitmap;
}

// The widget for one control. A radio button joins `radioGroup`, which a
// radio button that starts a group (or any other control) begins anew.
QWidget* MakeControlWidget(const DialogControl& control, HWND dialog, HWND controlHandle, size_t index, QWidget* parent,
                           QButtonGroup*& radioGroup, std::span<const DialogImage> images) {
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    const WORD controlId = WORD(control.id);
    auto clicked = [dialog, controlHandle, controlId] {
        if (RecordOf(dialog) && RecordOf(controlHandle))
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(controlHandle));
    };
    if (control.kind != DialogControlKind::RadioButton || (control.style & WS_GROUP))
        radioGroup = nullptr;
    switch (control.kind) {
    case DialogControlKind::PushButton:
    case DialogControlKind::DefPushButton: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(true);
        button->setDefault(control.kind == DialogControlKind::DefPushButton);
        QObject::connect(button, &QPushButton::clicked, button, clicked);
        return button;
    }
    case DialogControlKind::CheckBox: {
        auto* box = new QCheckBox(text, parent);
        QObject::connect(box, &QCheckBox::clicked, box, clicked);
        return box;
    }
    case DialogControlKind::RadioButton: {
        auto* radio = new QRadioButton(text, parent);
        if (!radioGroup) {
            radioGroup = new QButtonGroup(parent);
            radioGroup->setExclusive(true);
        }
        radioGroup->addButton(radio);
        QObject::connect(radio, &QRadioButton::clicked, radio, clicked);
        return radio;
    }
    case DialogControlKind::Edit: {
        auto* edit = new QLineEdit(text, parent);
        if (control.style & ES_NUMBER)
            edit->setValidator(new DigitsValidator(edit));
        if (!(control.style & WS_BORDER))
            edit->setFrame(false);
        return edit;
    }
    case DialogControlKind::Static: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case DialogControlKind::GroupBox: return new GroupBoxWidget(dialog, index, text, parent);
    case DialogControlKind::Icon:
    case DialogControlKind::Bitmap: {
        auto* label = new QLabel(parent);
        const auto file = ImageFile(images, control.kind, control.imageId);
        label->setPixmap(control.kind == DialogControlKind::Icon ? IconPixmap(file) : BitmapPixmap(file));
        if (control.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    }
    return nullptr;
}

}  // namespace

namespace {

QString Unmnemonic(const QString& text) {
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return plain.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Assistive technologies name a control that has no text of its own by its
// label: the static text or group box just before it in the template, or,
// for a field whose static text the template puts after it, that text.
void LabelFields(const DialogTemplate& dialogTemplate, const std::vector<QWidget*>& widgets) {
    const auto& controls = dialogTemplate.controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind != DialogControlKind::Edit)
            continue;
        auto* field = widgets[i];
        auto* before = i > 0 ? widgets[i - 1] : nullptr;
        auto* after = i + 1 < controls.size() ? widgets[i + 1] : nullptr;
        if (auto* label = qobject_cast<QLabel*>(before); label && controls[i - 1].kind == DialogControlKind::Static)
            label->setBuddy(field);
        else if (auto* box = qobject_cast<QGroupBox*>(before))
            field->setAccessibleName(Unmnemonic(box->title()));
        else if (auto* next = qobject_cast<QLabel*>(after); next && controls[i + 1].kind == DialogControlKind::Static)
            next->setBuddy(field);
    }
}

}  // namespace

HWND BuildDialogControls(HWND dialog, const DialogTemplate& dialogTemplate, std::span<const DialogImage> images,
                         const DialogUnits& units) {
    WindowRecord* dialogRecord = RecordOf(dialog);
    DialogPart* state = PartOf<DialogPart>(dialogRecord);
    if (!state || !dialogRecord->widget)
        return nullptr;
    QWidget* widget = dialogRecord->widget;
    QButtonGroup* radioGroup = nullptr;
    QWidget* previousTabStop = nullptr;
    HWND firstTabStop = nullptr;
    // A group box holds the controls after it in the template that lie
    // inside it, up to the next group box: they are its children, so that
    // they are heard as its group.
    QGroupBox* group = nullptr;
    QRect groupCell;
    std::vector<QWidget*> widgets;
    for (size_t index = 0; index < dialogTemplate.controls.size(); ++index) {
        const DialogControl& control = dialogTemplate.controls[index];
        WindowRecord* record =
            NewRecord(std::make_unique<ControlPart>(), dialog, UINT(control.id), control.style | WS_CHILD | WS_VISIBLE,
                      control.text ? control.text : "", nullptr);
        const HWND controlHandle = record->handle;
        QRect cell = units.ToRect(control.x, control.y, control.cx, control.cy);
        QWidget* parent = widget;
        if (control.kind == DialogControlKind::GroupBox) {
            group = nullptr;
        } else if (group && groupCell.contains(cell)) {
            parent = group;
            cell.translate(-groupCell.topLeft());
        }
        QWidget* child = MakeControlWidget(control, dialog, controlHandle, index, parent, radioGroup, images);
        record->widget = child;
        PlaceControl(child, control.kind, cell);
        if (control.kind == DialogControlKind::GroupBox) {
            group = static_cast<QGroupBox*>(child);
            groupCell = child->geometry();
        }
        if ((control.kind == DialogControlKind::Icon || control.kind == DialogControlKind::Bitmap) && control.text)
            child->setAccessibleName(QString::fromUtf8(control.text));
        if (control.style & WS_DISABLED)
            child->setEnabled(false);

        if (!Focusable(control.kind)) {
            child->setFocusPolicy(Qt::NoFocus);
        } else if (control.style & WS_TABSTOP) {
            child->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, child);
            previousTabStop = child;
            if (!firstTabStop)
                firstTabStop = controlHandle;
        } else {
            child->setFocusPolicy(Qt::ClickFocus);
        }
        state->controls.push_back(controlHandle);
        state->kinds.push_back(control.kind);
        widgets.push_back(child);
    }
    std::vector<QWidget*> placed;
    for (HWND control : state->controls)
        placed.push_back(WidgetOf(control));
    widget->setFixedSize(ArrangeControls(placed, state->kinds, units, widget->size(), widget->layoutDirection()));
    for (QButtonGroup* buttons : widget->findChildren<QButtonGroup*>())
        WatchRadioGroupKeys(buttons);
    LabelFields(dialogTemplate, widgets);
    return firstTabStop;
}
