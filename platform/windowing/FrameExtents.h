#pragma once
// The decorations an X11 window manager gives a window, as it says when
// asked (_NET_REQUEST_FRAME_EXTENTS), also for a window not yet mapped: a
// dialog that cannot be resized has no resize handles, unlike its owner. None
// without a manager that answers, and on Wayland.
#include <QMargins>

#include <optional>

class QWidget;
class QWindow;

std::optional<QMargins> FrameExtentsOf(QWindow* window);
// The same for a top-level widget, whose native window is made for the
// question where a manager would answer it.
std::optional<QMargins> FrameExtentsOf(QWidget* window);
