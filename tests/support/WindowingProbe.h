#pragma once
// What tests reach of the windowing layer beyond the calls the program
// makes: the widgets behind windows, the paint a window has waiting, the
// events queued so far, and a palette-indexed display in place of the real
// one. Only tests include this.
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

// Handles every event queued so far, for a test that must see the effects
// of what it posted before going on.
void PumpPendingMessages();

// Whether the display shows colour through a 256-entry hardware palette.
// X servers today are true-colour (and Xvfb at depth 8 offers no GLX
// visual); a test switches this on to stand in for a palette-indexed
// display. Switching resets the system palette to its twenty static colours.
void SetPaletteIndexedDisplay(bool indexed);
