#pragma once
// A tool bar's keys (ToolBarKeys.cpp).
class QMainWindow;
class QObject;
class QToolBar;

// The bar's buttons are one tab stop, reached and pressed from the
// keyboard; a floating bar passes F10 on to its frame. Returns what
// watches the bar's keys; called again with it when the buttons change.
QObject* WatchToolBarKeys(QToolBar* bar, QMainWindow* frame, QObject* watching);
