#include "platform/windowing/windows/DialogLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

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

void FitTexts(std::span<QWidget* const> controls, std::span<const DialogControlKind> kinds, const DialogUnits& units,
              int dialogWidth) {
    // The template's places hold; a text is cut only where nothing is free.
    const int gap = units.ToX(2);
    for (size_t i = 0; i < controls.size() && i < kinds.size(); ++i) {
        const DialogControlKind kind = kinds[i];
        QWidget* control = controls[i];
        if (!control || (kind != DialogControlKind::Static && kind != DialogControlKind::CheckBox &&
                         kind != DialogControlKind::RadioButton))
            continue;
        // In the dialog's coordinates: a group box holds its controls.
        const auto placed = [](QWidget* widget) {
            return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
        };
        const QRect cell = placed(control);
        const int needed = control->sizeHint().width();
        if (needed <= cell.width())
            continue;
        int limit = dialogWidth - gap;  // one past the last column the control may take
        for (size_t j = 0; j < controls.size() && j < kinds.size(); ++j) {
            const QRect other = controls[j] && j != i ? placed(controls[j]) : QRect();
            if (other.isNull())
                continue;
            if (other.contains(cell)) {
                if (kinds[j] == DialogControlKind::GroupBox)
                    limit = std::min(limit, other.left() + other.width() - gap);
            } else if (other.top() < cell.top() + cell.height() && cell.top() < other.top() + other.height() &&
                       other.left() >= cell.left() + cell.width()) {
                limit = std::min(limit, other.left() - gap);
            }
        }
        control->resize(std::max(cell.width(), std::min(needed, limit - cell.left())), cell.height());
    }
}
