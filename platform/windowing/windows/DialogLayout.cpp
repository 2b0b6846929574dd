#include "platform/windowing/windows/DialogLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <vector>

namespace {
// The size of the original desktop's dialog font, which templates name.
constexpr int kDesktopDialogPoints = 8;
}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QFont DialogFont(const DialogTemplate& dialog) {
    // The faces templates name are the original desktop's dialog font,
    // at 8 points its own size: the dialog takes this desktop's font, at
    // its size, or in the same proportion for a template that asks for
    // another. The desktop's font is Qt's application font, which
    // the platform theme sets and the program leaves alone.
    QFont font = QApplication::font();
    if (dialog.pointSize > 0 && dialog.pointSize != kDesktopDialogPoints && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * dialog.pointSize / kDesktopDialogPoints);
    return font;
}

void PlaceControl(QWidget* control, DialogControlKind kind, const QRect& cell) {
    if (kind == DialogControlKind::Icon || kind == DialogControlKind::Bitmap) {
        auto* label = static_cast<QLabel*>(control);
        const int frame = 2 * label->frameWidth();
        const QSize size = label->pixmap().isNull() ? cell.size() : label->pixmap().size() + QSize(frame, frame);
        control->setGeometry(QRect(cell.topLeft(), size));
    } else {
        control->setGeometry(cell);
    }
}

namespace {

// The width a control needs to show its whole text; 0 for one without text.
int NeededWidth(QWidget* control, DialogControlKind kind) {
    switch (kind) {
    case DialogControlKind::Static:
    case DialogControlKind::CheckBox:
    case DialogControlKind::RadioButton: return control->sizeHint().width();
    case DialogControlKind::PushButton:
    case DialogControlKind::DefPushButton: {
        // The text inside the style's contents rectangle, whatever least
        // width the style gives a button of its own.
        auto* button = static_cast<QPushButton*>(control);
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = button->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString shown = QString(button->text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return button->fontMetrics().horizontalAdvance(shown) + (button->width() - contents.width());
    }
    case DialogControlKind::GroupBox: return control->minimumSizeHint().width();  // its title
    case DialogControlKind::Edit:
    case DialogControlKind::Icon:
    case DialogControlKind::Bitmap: return 0;
    }
    return 0;
}

// The height a text needs, where a font standing in for a script (Japanese,
// Arabic) is taller than the dialog's own; 0 for none.
int NeededHeight(QWidget* control, DialogControlKind kind) {
    switch (kind) {
    case DialogControlKind::Static: return control->sizeHint().height();
    case DialogControlKind::CheckBox:
    case DialogControlKind::RadioButton: {
        const QString shown =
            static_cast<QAbstractButton*>(control)->text().remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return control->fontMetrics().boundingRect(shown).height();
    }
    default: return 0;
    }
}

struct Placed {
    QWidget* widget;
    DialogControlKind kind;
    // The group box whose place holds it (-1: the dialog), whether or not its
    // widget is that box's child: a picture after another box in the
    // template lies in the box all the same, and moves with what it holds.
    int container;
    QRect cell;  // as the template put it, in its container
    QRect now;   // where it goes, in its container
};

bool SameRow(const QRect& a, const QRect& b) { return a.top() < b.bottom() + 1 && b.top() < a.bottom() + 1; }

// Lays out the controls held by one container (-1: the dialog) and returns
// the container's new width; a group box among them is laid out first.
int ArrangeContainer(std::vector<Placed>& placed, int container, int width, int gap, int edge) {
    std::vector<size_t> members;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i].container == container)
            members.push_back(i);
    for (size_t i : members) {
        Placed& control = placed[i];
        int needed = NeededWidth(control.widget, control.kind);
        if (control.kind == DialogControlKind::GroupBox)
            needed = std::max(needed, ArrangeContainer(placed, int(i), control.cell.width(), gap, gap));
        control.now.setWidth(std::max(control.cell.width(), needed));
        if (const int height = NeededHeight(control.widget, control.kind); height > control.cell.height()) {
            // A check box or radio button keeps its text's middle; a label its top.
            const int grow = height - control.cell.height();
            control.now.setHeight(height);
            if (control.kind != DialogControlKind::Static)
                control.now.moveTop(control.cell.top() - grow / 2);
        }
    }
    // Group boxes the template stacks in one column stay one column wide.
    for (size_t a : members)
        for (size_t b : members)
            if (placed[a].kind == DialogControlKind::GroupBox && placed[b].kind == DialogControlKind::GroupBox &&
                placed[a].cell.left() == placed[b].cell.left() && placed[a].cell.right() == placed[b].cell.right())
                placed[a].now.setWidth(std::max(placed[a].now.width(), placed[b].now.width()));
    // Left to right: each control moves as far as the controls before it in
    // its row have grown into the room between them.
    std::sort(members.begin(), members.end(),
              [&](size_t a, size_t b) { return placed[a].cell.left() < placed[b].cell.left(); });
    int newWidth = width;
    for (size_t m = 0; m < members.size(); ++m) {
        Placed& control = placed[members[m]];
        int left = control.cell.left();
        for (size_t k = 0; k < m; ++k) {
            const Placed& before = placed[members[k]];
            const int between = control.cell.left() - (before.cell.left() + before.cell.width());
            if (between >= 0 && SameRow(before.cell, control.cell))
                left = std::max(left, before.now.left() + before.now.width() + std::min(between, gap));
        }
        control.now.moveLeft(left);
        const int margin = width - (control.cell.left() + control.cell.width());
        newWidth = std::max(newWidth, control.now.left() + control.now.width() + std::min(margin, edge));
    }
    // A push button at the dialog's right edge stays at the edge.
    if (container < 0)
        for (size_t i : members) {
            Placed& control = placed[i];
            const int margin = width - (control.cell.left() + control.cell.width());
            if ((control.kind == DialogControlKind::PushButton || control.kind == DialogControlKind::DefPushButton) &&
                margin <= control.cell.left())
                control.now.moveLeft(std::max(control.now.left(), newWidth - margin - control.now.width()));
        }
    return newWidth;
}

}  // namespace

QSize ArrangeControls(std::span<QWidget* const> controls, std::span<const DialogControlKind> kinds,
                      const DialogUnits& units, QSize dialogSize, Qt::LayoutDirection direction) {
    std::vector<Placed> placed;
    std::vector<QRect> inDialog;  // each control's place in the dialog's coordinates
    for (size_t i = 0; i < controls.size() && i < kinds.size(); ++i) {
        QWidget* control = controls[i];
        if (!control)
            continue;
        const QRect rect(control->mapTo(control->window(), QPoint()), control->size());
        int container = -1;
        for (size_t j = 0; j < placed.size(); ++j)
            if (placed[j].kind == DialogControlKind::GroupBox && inDialog[j].contains(rect))
                container = int(j);
        const QRect cell = container < 0 ? rect : rect.translated(-inDialog[size_t(container)].topLeft());
        placed.push_back({control, kinds[i], container, cell, cell});
        inDialog.push_back(rect);
    }
    const int width = ArrangeContainer(placed, -1, dialogSize.width(), units.ToX(4), units.ToX(7));
    // Right to left, each place mirrored within its container; then in the
    // dialog's coordinates, containers first (they come first in the template).
    for (Placed& control : placed)
        if (direction == Qt::RightToLeft) {
            const int outer = control.container < 0 ? width : placed[size_t(control.container)].now.width();
            control.now.moveLeft(outer - control.now.left() - control.now.width());
        }
    std::vector<QRect> final(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const int container = placed[i].container;
        final[i] = container < 0 ? placed[i].now : placed[i].now.translated(final[size_t(container)].topLeft());
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        QWidget* widget = placed[i].widget;
        QRect geometry = final[i];
        for (size_t j = 0; j < placed.size(); ++j)
            if (placed[j].widget == widget->parentWidget())
                geometry.translate(-final[j].topLeft());
        if (geometry != widget->geometry())
            widget->setGeometry(geometry);
    }
    return {width, dialogSize.height()};
}
