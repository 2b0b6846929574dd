#pragma once
// The window a tool bar gets when it floats (ToolBarFloating.cpp).
#include <QMainWindow>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QToolBar>
#include <QWindow>

#include <optional>

class QMouseEvent;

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
FloatingToolBar* WatchFloatingToolBar(QToolBar* bar, QMainWindow* frame);
