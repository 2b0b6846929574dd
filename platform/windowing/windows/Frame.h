#pragma once
// The frame: a top-level window with a menu bar, dock areas and one client,
// the view. It owns its menu and accelerator table, knows its client, holds
// its own paint back while its view's schedule asks it to, and gives its
// tool bars a window of their own when they float.
#include "platform/windowing/WindowRecord.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <optional>

class FramePart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::Frame;
    ~FramePart() override;

    HMENU menu = nullptr;           // on the menu bar; the frame owns it
    HACCEL accelerators = nullptr;  // bound to the frame; the frame owns them
    HWND client = nullptr;          // the view
    bool menuKeysWatched = false;
};

// Closing the frame asks the program, which destroys it when it agrees.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(HWND hwnd) : hwnd_(hwnd) {}
    // Watches the frame's own window, whose exposes the view's schedule hears of.
    void WatchExposure();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Paints what the frame held back, if it held anything.
    void ReleasePaint();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    HWND hwnd_;
    bool watching_ = false;
    bool exposed_ = false;  // the frame's window was exposed at its last expose
    bool holdingPaint_ = false;
};

struct WindowCreateParams;
// Makes the frame's widget at the size asked for (the system's default size
// without one) with its menu bar.
void CreateFrameWidget(WindowRecord& record, const WindowCreateParams& params);
// The frame paints what it held back for its view's first frame.
void ReleaseFramePaint(HWND frame);

// A floating tool bar gets a window of its own with a caption and a close
// box and nothing else; closing it hides the bar, and it docks again when
// dragged onto the frame's top or double-clicked. It is the bar's child.
class QMouseEvent;
class QToolBar;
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
