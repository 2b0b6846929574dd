// Where top-level windows are: their normal rectangle and whether they are
// maximized, as Qt keeps them, and given back kept on the screens
// present (ScreenFit.h).
#include "platform/windowing/DesktopGeometry.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/ScreenFit.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/Windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QWidget* TopLevelOf(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    QWidget* widget = record ? record->widget.data() : nullptr;
    return widget && widget->isWindow() ? widget : nullptr;
}

}  // namespace

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    QWidget* window = TopLevelOf(hwnd);
    if (!window || !placement)
        return FALSE;
    const Qt::WindowStates state = window->windowState();
    placement->flags = ToolkitOnWayland() ? WPF_NOPOSITION : 0;
    if (state & Qt::WindowMinimized) {
        placement->showCmd = SW_SHOWMINIMIZED;
        if (state & Qt::WindowMaximized)
            placement->flags |= WPF_RESTORETOMAXIMIZED;
    } else {
        placement->showCmd = state & Qt::WindowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    // Qt keeps the rectangle a maximized window had before, from
    // the moment the X window manager says it maximized the window.
    QRect normal = window->normalGeometry();
    if (!normal.isValid())
        normal = window->geometry();
    if (ToolkitOnWayland())
        normal.moveTopLeft(QPoint());  // the compositor does not say
    placement->rcNormalPosition = RectOf(normal);
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    QWidget* window = TopLevelOf(hwnd);
    if (!window || !placement)
        return FALSE;
    const RECT& wanted = placement->rcNormalPosition;
    if (wanted.right <= wanted.left || wanted.bottom <= wanted.top)
        return FALSE;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(QSize(1, 1));
    const SIZE minimum{least.width(), least.height()};
    // Asked of the manager before the window is mapped: the frame it will get.
    const RECT frame = RectOf(FrameExtentsOf(window).value_or(QMargins()));
    std::optional<RECT> kept;
    if (!ToolkitOnWayland() && !(placement->flags & WPF_NOPOSITION))
        kept = KeptOnScreens(wanted, frame, ScreenWorkAreas(), minimum);
    if (kept) {
        window->setGeometry(QRectOf(*kept));
    } else {
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const SIZE size = FittedSize(SIZE{wanted.right - wanted.left, wanted.bottom - wanted.top}, frame,
                                     screen ? RectOf(screen->availableGeometry()) : wanted, minimum);
        window->resize(size.cx, size.cy);
    }
    ShowWindow(hwnd, int(placement->showCmd));
    return TRUE;
}
