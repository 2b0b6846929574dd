#pragma once
// Creating and destroying windows, and what they show: the calls are in
// Windowing.h; this is the layer's own step of it.
class QWidget;

// After a modal window closes its owner is active again, as the system makes
// it; on a desktop without a window manager nobody else would.
void ReactivateOwner(QWidget* owner);
