#pragma once
// The widgets behind windows, for code that must reach Qt itself
// (tests driving real widgets). The program's code never includes this.
#include "platform/windowing/WinTypes.h"

class QWidget;

QWidget* GetWindowWidget(HWND hwnd);
HWND WindowFromWidget(const QWidget* widget);

// The paint a window has waiting: whether it is invalid, and whether its
// background is to be erased first.
struct PendingPaint {
    bool update = false;
    bool erase = false;
};
PendingPaint GetPendingPaint(HWND hwnd);
