#include "platform/windowing/windows/DialogLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font = QApplication::font();
    if (dialog.pointSize > 0)
        font.setPointSize(dialog.pointSize);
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
