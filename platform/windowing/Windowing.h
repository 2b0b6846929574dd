#pragma once
// The window manager: window records and their handles, messages and their
// dispatch, timers, invalidation and paint, message boxes. The framework talks
// to windows only through these calls; Qt stays behind them.
#include "platform/windowing/CallObserver.h"
#include "platform/windowing/WinTypes.h"

#include <cstddef>
#include <functional>
#include <optional>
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

// The command line split between the toolkit and the program. The
// toolkit's options are the ones it documents (-display, -platform, -style,
// -qwindowgeometry, -geometry, ...), with one dash or two, each with the
// value it takes (the next argument, or after "=" where the toolkit takes
// that form), up to the first "--". Each list starts with the program's name;
// the toolkit sees only its own part, the program never sees it.
struct ToolkitArguments {
    std::vector<std::string> toolkit;
    std::vector<std::string> program;
    // An option of the toolkit's that takes a value given last, without it.
    std::string missingValue;
};
ToolkitArguments SplitToolkitArguments(const std::vector<std::string>& arguments);

// Platform start and message loop. InitPlatform makes the toolkit's
// application object inside the live WindowSystem (WindowSystem.h), with
// the toolkit's part of the command line.
// Ended: a termination signal came while the display was asked.
enum class PlatformStart { Ready, NoDisplay, Ended };
PlatformStart InitPlatform(int& argc, char** argv, std::string& error);
// What a message about running out of memory adds under a limit on the
// address space: " (the address space is limited to N MiB)"; empty without
// one. The platform's start fits its threads to such a limit.
std::string AddressSpaceNote();
// How much of a limited address space is not mapped yet; none without a limit.
std::optional<std::size_t> AddressSpaceLeft();
BOOL IsPlatformReady();
// Whether SIGTERM, SIGINT or SIGHUP asked the program to end, at any point
// since the platform's start began.
bool TerminationRequested();
int RunMessageLoop();
void PostQuitMessage(int exitCode);
// Runs once each time the event loop is about to wait for events.
void SetIdleHandler(std::function<void()> handler);
// Handles every event queued so far, for callers that must see the effects
// of what they posted before going on.
void PumpPendingMessages();
// Runs, once, when the toolkit is about to end the process because its
// display connection broke (the X server or the compositor went away), on
// the program's thread. Every window went with the connection and the
// process ends as soon as it returns: only what needs no window may be done
// there, such as writing a file.
void SetDisplayLostHandler(std::function<void()> handler);

// Windows.
HWND CreateWindowRecord(const WindowCreateParams& params);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
MessageSink* GetWindowSink(HWND hwnd);
void DetachWindowSink(HWND hwnd);
HWND GetParent(HWND hwnd);
UINT GetDlgCtrlID(HWND hwnd);
// SW_HIDE hides the window; SW_SHOWNORMAL shows it neither minimized nor
// maximized, SW_SHOWMINIMIZED and SW_SHOWMAXIMIZED so; SW_SHOW as it was.
BOOL ShowWindow(HWND hwnd, int nCmdShow);
BOOL IsWindowVisible(HWND hwnd);
// A top-level window's text is its caption; a view's is its name for
// assistive technologies, as a child window's text is on the desktop.
BOOL SetWindowText(HWND hwnd, LPCSTR text);
// What assistive technologies say of the window beyond its name.
BOOL SetWindowDescription(HWND hwnd, LPCSTR text);
std::string GetWindowText(HWND hwnd);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL SetWindowPos(HWND hwnd, int x, int y, int cx, int cy);
// Where a top-level window is, its size and whether it is maximized
// (WINDOWPLACEMENT, in WinTypes.h).
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Puts a top-level window at rcNormalPosition kept on the screens present:
// moved onto the screen it overlaps most and no larger than that screen's
// work area, decorations included. A rectangle on no screen keeps its size
// but not its place, which is then the window manager's, as it always is
// where the desktop places windows itself (WPF_NOPOSITION). Then shows the
// window as ShowWindow does with showCmd: with SW_HIDE, a window not shown
// yet stays so, placed.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL SetForegroundWindow(HWND hwnd);
// The frame's client window (its view) and dock bars.
void SetFrameClient(HWND frame, HWND client);
HWND GetFrameClient(HWND frame);

// Messages.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Paint.
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// Device contexts: each window has one of its own for its whole life.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);

// Timers: at most one tick pending per timer; a tick removed with
// PeekMessage restarts the timer's period.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Message boxes; a null caption shows "Error", as the system does.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
