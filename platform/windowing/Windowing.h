#pragma once
// The windowing layer's common types: what receives a window's messages,
// the kinds of window, what a window is made with. The layer's calls are in
// the headers of the files that make them (Windows.h, Dispatch.h, Paint.h,
// Timers.h, EventLoop.h, Startup.h, ...); the framework talks to windows
// only through those, and Qt stays behind them.
#include "platform/windowing/CallObserver.h"
#include "platform/windowing/WinTypes.h"

#include <string>
#include <vector>

// Receives a window's messages; the framework's CWnd is one.
class MessageSink {
public:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Called once the window exists, before its first message.
    virtual void AttachHandle(HWND hwnd) = 0;

protected:
    ~MessageSink() = default;
};

enum class WindowKind {
    Frame,    // a top-level frame with menu bar, dock areas and one client
    View,     // a child with a native OpenGL surface, the frame's client
    ToolBar,  // a dockable bar of command buttons
    Dialog,   // a modal dialog built from a template (Dialogs.h)
    Control,  // one of a dialog's controls
};

struct WindowCreateParams {
    WindowKind kind = WindowKind::Frame;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    HWND parent = nullptr;
    UINT id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    MessageSink* sink = nullptr;
    void* createParams = nullptr;
    HMENU menu = nullptr;  // a frame's menu bar, set before WM_CREATE; the window owns it
};
