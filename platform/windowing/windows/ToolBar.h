#pragma once
// A tool bar: a dockable bar of command buttons drawn from an image strip.
// The whole of it is here: the strip, the buttons' commands, actions and
// states (ToolBar.cpp), the window it gets when it floats with its caption
// (ToolBarFloating.cpp), and its keys (ToolBarKeys.cpp). Its frame keeps
// only the dock areas.
#include "platform/windowing/ToolBars.h"
#include "platform/windowing/WindowRecord.h"

#include <QAction>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <optional>
#include <vector>

class FloatingToolBar;
class QMainWindow;
class QMouseEvent;
class QToolBar;

class ToolBarPart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::ToolBar;
    WindowKind Kind() const override { return kKind; }
    const char* Name() const override { return "toolbar"; }
    // Makes the bar's widget, docked at the top of its frame.
    void Create(WindowRecord& record, const WindowCreateParams& params, QWidget* parentWidget) override;

    QImage strip;
    QImage doubleSizeStrip;  // null when only the strip was drawn
    QSize imageSize{16, 15};
    std::vector<UINT> ids;
    std::vector<QPointer<QAction>> actions;
    std::vector<ToolBarButtonState> states;
    QPointer<FloatingToolBar> floating;  // its window when it floats; the bar's child
    QPointer<QObject> keys;              // watches the buttons' keys; a child of the bar
};

// A floating tool bar gets a window of its own with a caption and a close
// box and nothing else; closing it hides the bar, and it docks again when
// dragged onto the frame's top or double-clicked. It is the bar's child.
class FloatingToolBar : public QObject {
public:
    FloatingToolBar(QToolBar* bar, QMainWindow* frame);
    // Floats the bar, its corner at `position` kept on the screens present
    // (ScreenFit.h), or where it was docked without one; once the frame is
    // shown, if it is not yet. A position on no screen leaves it docked.
    void Float(std::optional<QPoint> position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Later(void (FloatingToolBar::*step)());
    void Watch(QWindow* window);
    void Decorate();
    void FloatNow();
    bool OverFrameTop() const;
    void Dock();
    bool DragOnWayland(QMouseEvent* event);

    QPointer<QToolBar> bar_;
    QPointer<QMainWindow> frame_;
    QPointer<QWindow> window_;
    bool decorated_ = false;  // the native window the bar floats in now is
    bool floatPending_ = false;
    std::optional<QPoint> floatAt_;
    std::optional<QPoint> pressedAt_;  // where a drag of the docked bar began (Wayland)
};
// The window the bar gets when it floats (ToolBarFloating.cpp).
FloatingToolBar* WatchFloatingToolBar(QToolBar* bar, QMainWindow* frame);
// The bar's buttons are one tab stop, reached and pressed from the
// keyboard; a floating bar passes F10 on to its frame. Returns what
// watches the bar's keys; called again with it when the buttons change
// (ToolBarKeys.cpp).
QObject* WatchToolBarKeys(QToolBar* bar, QMainWindow* frame, QObject* watching);
