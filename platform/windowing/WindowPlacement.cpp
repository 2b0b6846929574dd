// Where top-level windows are: their normal rectangle and whether they are
// maximized, as Qt keeps them, and given back kept on the screens
// present (ScreenFit.h).
#include "platform/windowing/WindowPlacement.h"

#include "platform/windowing/DesktopGeometry.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/ScreenFit.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/Windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

QWidget* TopLevelOf(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    QWidget* widget = record ? record->widget.data() : nullptr;
    return widget && widget->isWindow() ? widget : nullptr;
}

SIZE LeastSizeOf(QWidget* window) {
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(QSize(1, 1));
    return SIZE{least.width(), least.height()};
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
    const SIZE minimum = LeastSizeOf(window);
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

void PlaceAsAsked(QWidget* window, const AskedGeometry& asked) {
    const SIZE minimum = LeastSizeOf(window);
    const RECT frame = RectOf(FrameExtentsOf(window).value_or(QMargins()));
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    const RECT wanted = AskedRectangle(asked, RectOf(window->geometry()), frame, RectOf(desktop));
    // A corner of its own, asked now or put back from the profile, is kept
    // on the screens as the profile's is; without one the X window manager
    // places the window, as the compositor does on Wayland always.
    if (!ToolkitOnWayland() && (asked.HasCorner() || window->testAttribute(Qt::WA_Moved)))
        if (const std::optional<RECT> kept = KeptOnScreens(wanted, frame, ScreenWorkAreas(), minimum)) {
            window->setGeometry(QRectOf(*kept));
            return;
        }
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const SIZE size = FittedSize(SIZE{wanted.right - wanted.left, wanted.bottom - wanted.top}, frame,
                                 screen ? RectOf(screen->availableGeometry()) : wanted, minimum);
    window->resize(size.cx, size.cy);
}

void KeepWindowsOnScreens(WindowSystem::State& system) {
    if (system.screenWatch || ToolkitOnWayland())
        return;  // on Wayland the compositor moves what it places
    auto watch = std::make_unique<QObject>();
    QObject* owner = watch.get();
    // A window the screen took with it moves onto the nearest screen left,
    // as it would come back at the next start; maximized ones the X window
    // manager fits itself. Once Qt has taken the screen out of its list.
    QObject::connect(qApp, &QGuiApplication::screenRemoved, owner, [owner](QScreen* gone) {
        const QRect area = gone->geometry();
        std::vector<QPointer<QWidget>> affected;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowHandle() &&
                !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
                window->frameGeometry().intersects(area))
                affected.emplace_back(window);
        QTimer::singleShot(0, owner, [affected] {
            for (const QPointer<QWidget>& window : affected) {
                if (!window)
                    continue;
                const RECT frame = RectOf(FrameExtentsOf(window.data()).value_or(QMargins()));
                const RECT now = RectOf(window->geometry());
                const RECT kept = KeptOnNearestScreen(now, frame, ScreenWorkAreas(), LeastSizeOf(window));
                if (QRectOf(kept) != window->geometry())
                    window->setGeometry(QRectOf(kept));
            }
        });
    });
    system.screenWatch = std::move(watch);
}
