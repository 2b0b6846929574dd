#pragma once
// The toolkit's side of windows: the widgets and native windows that stand
// for window records, and the events the layer posts to itself. Each holds
// its window's handle and looks the record up on every event.
#include "platform/windowing/WindowRecord.h"

#include <QEvent>
#include <QMainWindow>

enum PostedEventType : int {
    PaintRequest = QEvent::User + 1,
    TimerTick,
    PostedMessage,
};

class TimerTickEvent : public QEvent {
public:
    explicit TimerTickEvent(UINT_PTR id) : QEvent(QEvent::Type(TimerTick)), id(id) {}
    UINT_PTR id;
};

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(QEvent::Type(PostedMessage)), message(message), wParam(wParam), lParam(lParam) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The frame: closing it asks the program, which destroys it when it agrees.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(HWND hwnd) : hwnd_(hwnd) {}
    // Watches the frame's own window, so a view that waited for the frame
    // to appear paints once it has.
    void WatchExposure();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Just mapped, the frame holds its own paint back until its view has
    // drawn the first frame (or the view's wait for its expose is over):
    // the scene is what the user waits for, and the bars follow at once.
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

// The view's native window with an OpenGL surface.
class SurfaceWindow : public QWindow {
public:
    explicit SurfaceWindow(HWND hwnd) : hwnd_(hwnd) { setSurfaceType(QSurface::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent*) override { requestActivate(); }

private:
    HWND hwnd_;
};
