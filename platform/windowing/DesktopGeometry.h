#pragma once
// What the desktop says of where windows may go: the screens' work areas,
// and the decorations an X11 window manager gives a window, as it says when
// asked (_NET_REQUEST_FRAME_EXTENTS), also for a window not yet mapped: a
// dialog that cannot be resized has no resize handles, unlike its owner. No
// decorations without a manager that answers, nor on Wayland. In logical
// pixels, as ScreenFit.h takes them.
#include "platform/windowing/WinTypes.h"

#include <QMargins>
#include <QRect>

#include <optional>
#include <vector>

class QWidget;
class QWindow;

std::optional<QMargins> FrameExtentsOf(QWindow* window);
// The same for a top-level widget, whose native window is made for the
// question where a manager would answer it.
std::optional<QMargins> FrameExtentsOf(QWidget* window);

// The parts of the screens present that windows may take.
std::vector<RECT> ScreenWorkAreas();
RECT RectOf(const QRect& rect);
// Decorations as ScreenFit.h takes them: widths left, top, right, bottom.
RECT RectOf(const QMargins& margins);
QRect QRectOf(const RECT& rect);
