// A tool bar floated out of its frame becomes a small window of its own with
// a caption and a close box, as floating tool bars have on the desktop, and
// nothing else: no minimize, no maximize. Closing it hides the bar (the
// frame's context menu shows it again, where it was), and dragging its
// caption onto the frame's top edge or double-clicking the bar docks it
// again. On Wayland, where the decorations of Qt's Wayland plugin would add minimize and
// maximize, the bar draws its caption itself (OwnCaptions.cpp), and a drag
// of the docked bar floats it where the compositor puts it, which moves it
// by its caption from then on: no client moves its own window there, nor
// takes the pointer from the window under it.
#include "platform/windowing/windows/ToolBarFloating.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/DesktopGeometry.h"
#include "platform/windowing/OwnCaptions.h"
#include "platform/windowing/ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

// A tool bar's window: no minimize or maximize from the manager.
constexpr Qt::WindowFlags kFloatingFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// What the bar's native window is given: the hints, or on Wayland none of
// the decorations of Qt's Wayland plugin and a caption of the bar's own.
Qt::WindowFlags FloatingFlags() { return DrawsOwnCaption() ? Qt::Tool | Qt::FramelessWindowHint : kFloatingFlags; }

}  // namespace

FloatingToolBar::FloatingToolBar(QToolBar* bar, QMainWindow* frame) : QObject(bar), bar_(bar), frame_(frame) {
    QObject::connect(bar, &QToolBar::topLevelChanged, this, [this](bool floating) {
        if (!floating)
            ShowOwnCaption(bar_, kFloatingFlags, false);
        Later(&FloatingToolBar::Decorate);
    });
    bar->installEventFilter(this);
}

bool FloatingToolBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::PlatformSurface && watched == window_) {
        // A new native window is a new window to the manager, which knows
        // nothing of what the one before was told.
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            decorated_ = false;
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::Show && watched == frame_ && floatPending_) {
        frame_->removeEventFilter(this);
        Later(&FloatingToolBar::FloatNow);  // once the frame's own show is done
        return QObject::eventFilter(watched, event);
    }
    // The type first: the bar is compared only while it is one (below).
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) && DrawsOwnCaption() && watched == bar_)
        return DragOnWayland(static_cast<QMouseEvent*>(event));
    // Only the events looked at here: others reach the filter while the
    // bar is being destroyed, when it is a bar no more.
    if ((type != QEvent::Show && type != QEvent::Close && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseButtonDblClick && type != QEvent::Move) ||
        watched != bar_ || !bar_->isWindow())
        return QObject::eventFilter(watched, event);
    switch (type) {
    case QEvent::Show:
        // Qt shows the bar again as a plain floating window when
        // a drag out of the frame ends; it is decorated before it is
        // mapped, so that the X window manager meets it once.
        Watch(bar_->windowHandle());
        Decorate();
        break;
    case QEvent::Close:
        // The close box hides the bar and keeps its native window. An
        // accepted close would have Qt destroy that window, and
        // the one it makes when the bar is shown again is a plain window
        // to the manager, with minimize and maximize, that the manager
        // places anew.
        event->ignore();
        bar_->hide();
        return true;
    case QEvent::MouseButtonRelease:
        // A drag out of the frame ends here; Qt gives the bar its
        // floating flags once the release is handled.
        Later(&FloatingToolBar::Decorate);
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Later(&FloatingToolBar::Dock);
            return true;
        }
        break;
    case QEvent::Move:
        // The window manager moves a decorated bar by its caption. (A
        // Wayland client never hears where its windows are: there the bar
        // docks by a double click.)
        if (decorated_ && !DrawsOwnCaption() && OverFrameTop())
            Later(&FloatingToolBar::Dock);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

// The bar's own drag in Qt moves its window itself and takes the
// pointer, neither of which a Wayland client may do: a press on the
// floating bar's grip starts the compositor's move, and a drag of the
// docked bar's grip floats it.
bool FloatingToolBar::DragOnWayland(QMouseEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (event->button() != Qt::LeftButton)
            return false;
        if (bar_->isWindow()) {
            if (QWindow* window = bar_->windowHandle())
                window->startSystemMove();
        } else {
            pressedAt_ = event->globalPosition().toPoint();
        }
        event->accept();
        return true;
    }
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton) || bar_->isWindow()) {
        pressedAt_.reset();
        return false;
    }
    event->accept();
    if ((event->globalPosition().toPoint() - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        pressedAt_.reset();
        Float(std::nullopt);
    }
    return true;
}

void FloatingToolBar::Later(void (FloatingToolBar::*step)()) {
    QTimer::singleShot(0, this, [this, step] { (this->*step)(); });
}

// The bar's native window while it floats: Qt makes a new one
// each time the bar leaves the frame.
void FloatingToolBar::Watch(QWindow* window) {
    if (window == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

void FloatingToolBar::Decorate() {
    if (!bar_ || !bar_->isWindow()) {
        decorated_ = false;
        return;
    }
    const Qt::WindowFlags flags = bar_->windowFlags();
    if (decorated_ || (flags & Qt::X11BypassWindowManagerHint) || QWidget::mouseGrabber() == bar_)
        return;  // still being dragged, or done already
    // The new flags go to the bar's window as it stands. Setting them
    // on the widget would hide the bar and show it again, and a window
    // unmapped and mapped again while the X window manager is still
    // taking it on can be left unmapped by the manager: the bar vanished.
    bar_->overrideWindowFlags(FloatingFlags());
    if (QWindow* window = bar_->windowHandle())
        window->setFlags(FloatingFlags());
    ShowOwnCaption(bar_, kFloatingFlags, true);
    // The window type after the flags, which set a type of their own.
    bar_->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, false);
    bar_->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
    decorated_ = true;
}

void FloatingToolBar::Float(std::optional<QPoint> position) {
    if (!bar_ || !frame_)
        return;
    floatAt_ = position;
    floatPending_ = true;
    if (frame_->isVisible())
        FloatNow();
    else
        frame_->installEventFilter(this);
}

void FloatingToolBar::FloatNow() {
    if (!std::exchange(floatPending_, false) || !bar_ || !frame_ || bar_->isWindow())
        return;
    const std::vector<RECT> areas = ScreenWorkAreas();
    const QSize size = bar_->sizeHint();
    const SIZE least{size.width(), size.height()};
    if (floatAt_ && !KeptOnScreens(RectOf(QRect(*floatAt_, size)), RECT{}, areas, least))
        return;  // on no screen: it stays docked
    const QPoint docked = bar_->mapToGlobal(QPoint());
    const bool shown = !bar_->isHidden();
    // As Qt floats a bar when a drag ends, with the decorations
    // from the start: the bar is not mapped before it has them.
    bar_->setWindowFlags(FloatingFlags());
    bar_->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
    ShowOwnCaption(bar_, kFloatingFlags, true);  // on Wayland; it sizes the bar for the caption
    QRect place(floatAt_.value_or(docked), DrawsOwnCaption() ? bar_->size() : size);
    if (floatAt_) {
        const QMargins margins = FrameExtentsOf(bar_.data()).value_or(QMargins());
        if (const std::optional<RECT> kept = KeptOnScreens(RectOf(place), RectOf(margins), areas, least))
            place = QRectOf(*kept);
    }
    bar_->setGeometry(place);
    if (shown)
        bar_->show();
}

bool FloatingToolBar::OverFrameTop() const {
    if (!frame_ || !frame_->isVisible())
        return false;
    const QRect frame(frame_->mapToGlobal(QPoint(0, 0)), frame_->size());
    QWidget* central = frame_->centralWidget();
    const int dockBottom = central ? central->mapToGlobal(QPoint(0, 0)).y() + bar_->height() : frame.top() + 60;
    const QRect bar = bar_->frameGeometry();
    return bar.top() >= frame.top() - bar_->height() && bar.top() <= dockBottom && bar.center().x() >= frame.left() &&
           bar.center().x() <= frame.right();
}

void FloatingToolBar::Dock() {
    if (!bar_ || !frame_ || !bar_->isWindow())
        return;
    decorated_ = false;
    ShowOwnCaption(bar_, kFloatingFlags, false);
    frame_->addToolBar(Qt::TopToolBarArea, bar_);
    bar_->show();
}

FloatingToolBar* WatchFloatingToolBar(QToolBar* bar, QMainWindow* frame) {
    if (!bar || !frame)
        return nullptr;
    // The caption and the frame's context menu show the bar's name.
    if (bar->windowTitle().isEmpty())
        bar->setWindowTitle(QString::fromUtf8(Tr("Toolbar")));
    return new FloatingToolBar(bar, frame);
}
