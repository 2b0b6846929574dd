// A caption of the window's own, on Wayland, for the windows whose frame
// leaves out boxes. The decorations of Qt's Wayland plugin there draw a minimize, a
// maximize and a close box on every window whatever its hints say, at a
// fixed width: a dialog fixed in size was offered maximize, and a narrow
// window's boxes covered its icon and its title. Such a window is drawn
// without the decorations of Qt's Wayland plugin, and this caption takes their place at
// its top: the window's title and the close box its hints name, nothing
// else. Dragging the caption starts the compositor's own move (the one way
// a Wayland client's window moves), its right button opens the system
// menu, and the close box closes the window as the close keys do. The
// window's own content moves down under it.
//
// On X11 the X window manager draws the frame the hints ask for, and none of
// this is made.
#include "platform/windowing/OwnCaptions.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/SystemKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kPadding = 6;

class CloseBox : public QAbstractButton {
public:
    explicit CloseBox(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QString::fromUtf8(Tr("Close")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse())
            painter.fillRect(rect(), palette().color(isDown() ? QPalette::Dark : QPalette::Midlight));
        const bool active = window()->isActiveWindow();
        QPen pen(palette().color(active ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        pen.setWidthF(1.5);
        painter.setPen(pen);
        const qreal side = height() * 0.36;
        const QRectF cross(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.bottomLeft(), cross.topRight());
    }
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

class Caption : public QWidget {
public:
    Caption(QWidget* window, Qt::WindowFlags hints) : QWidget(window), hints_(hints) {
        setObjectName(QStringLiteral("caption"));
        setAttribute(Qt::WA_NoMousePropagation);
        if (hints & Qt::WindowCloseButtonHint) {
            close_ = new CloseBox(this);
            QObject::connect(close_, &QAbstractButton::clicked, window, [window] { window->close(); });
        }
        hide();  // until the window's content is in place (GiveOwnCaption)
        window->installEventFilter(this);
    }

    Qt::WindowFlags Hints() const { return hints_; }
    // What the window's margins and width were before the caption took
    // its room, for a window that is a window only at times.
    QMargins contentMargins;
    int leastWidth = 0;
    int Height() const { return QFontMetrics(font()).height() + 2 * kPadding; }
    // Room for the title and the close box side by side.
    int LeastWidth() const {
        return 2 * kPadding + QFontMetrics(font()).horizontalAdvance(parentWidget()->windowTitle()) +
               (close_ ? Height() : kPadding);
    }
    void Place() {
        setGeometry(0, 0, parentWidget()->width(), Height());
        // Right to left, the close box is at the caption's left end.
        if (close_)
            close_->setGeometry(
                QStyle::visualRect(layoutDirection(), rect(), QRect(width() - Height(), 0, Height(), Height())));
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize: Place(); break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange: update(); break;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool active = window()->isActiveWindow();
        painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Window).darker(active ? 112 : 104));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        painter.setPen(palette().color(active ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect text = QStyle::visualRect(
            layoutDirection(), rect(), QRect(kPadding, 0, width() - 2 * kPadding - (close_ ? Height() : 0), height()));
        painter.drawText(text, Qt::AlignCenter,
                         QFontMetrics(font()).elidedText(window()->windowTitle(), Qt::ElideRight, text.width()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            if (QWindow* native = window()->windowHandle())
                native->startSystemMove();
        } else if (event->button() == Qt::RightButton) {
            ShowSystemMenu(window());
        }
        event->accept();
    }

private:
    Qt::WindowFlags hints_;
    CloseBox* close_ = nullptr;
};

Caption* CaptionOf(const QWidget* window) {
    return window ? window->findChild<Caption*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly) : nullptr;
}

// A window laid out by its layout: the content starts under the caption,
// and the window is wide enough for the title and the close box. What it
// had before is kept for a window that is a window only at times.
void TakeRoomInLayout(QWidget* window, Caption* caption) {
    caption->contentMargins = window->contentsMargins();
    caption->leastWidth = window->minimumWidth();
    QMargins margins = caption->contentMargins;
    margins.setTop(margins.top() + caption->Height());
    window->setContentsMargins(margins);
    window->setMinimumWidth(std::max(caption->leastWidth, caption->LeastWidth()));
    caption->Place();
    caption->show();
}

}  // namespace

bool DrawsOwnCaption() { return ToolkitOnWayland(); }

void MakeOwnCaption(QWidget* window, Qt::WindowFlags hints) {
    if (window && !CaptionOf(window))
        new Caption(window, hints);
}

void GiveOwnCaption(QWidget* window) {
    Caption* caption = CaptionOf(window);
    if (!caption || !caption->isHidden())
        return;
    if (window->layout()) {
        TakeRoomInLayout(window, caption);
        return;
    }
    // Controls placed by hand move down under the caption, and the window
    // grows by it.
    const int height = caption->Height();
    for (QObject* child : window->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != caption && !widget->isWindow())
            widget->move(widget->x(), widget->y() + height);
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(window->width(), window->height() + height);
    else
        window->resize(window->width(), window->height() + height);
    caption->Place();
    caption->show();
}

void ShowOwnCaption(QWidget* window, Qt::WindowFlags hints, bool shown) {
    if (!window || !DrawsOwnCaption() || !window->layout())
        return;
    if (shown)
        MakeOwnCaption(window, hints);
    Caption* caption = CaptionOf(window);
    if (!caption || caption->isHidden() != shown)
        return;
    if (shown) {
        TakeRoomInLayout(window, caption);
        window->resize(window->sizeHint().expandedTo(window->minimumSize()));
    } else {
        caption->hide();
        window->setContentsMargins(caption->contentMargins);
        window->setMinimumWidth(caption->leastWidth);
    }
}

void KeepUnderOwnCaption(QWidget* window) {
    const Caption* caption = CaptionOf(window);
    if (!caption || caption->isHidden())
        return;
    const int top = window->contentsMargins().top();
    for (QObject* child : window->children())
        if (auto* widget = qobject_cast<QWidget*>(child);
            widget && widget != caption && !widget->isWindow() && widget->y() < top)
            widget->move(widget->x(), widget->y() + top);
}

bool OwnCaptionHints(const QWidget* window, Qt::WindowFlags& hints) {
    const Caption* caption = CaptionOf(window);
    if (caption)
        hints = caption->Hints();
    return caption;
}
