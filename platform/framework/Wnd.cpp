/*
 * Turns windowing messages into calls on window objects and passes the objects' requests back to
 * the windowing functions by handle. CreateEx registers the object as its window's sink; from then
 * on messages enter at WindowProc, go through OnWndMsg to a message map entry or OnCommand, and
 * fall to DefWindowProc if none takes them. The adapters in message_map unpack wParam and lParam
 * into typed arguments. WindowProc calls can nest on one object, so the current message and the
 * deletion flag are saved and restored around each. WM_NCDESTROY ends the link between object and
 * handle.
 */
#include "platform/framework/Wnd.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/DC.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/EventLoop.h"
#include "platform/windowing/Menus.h"
#include "platform/windowing/MessageBoxes.h"
#include "platform/windowing/Paint.h"
#include "platform/windowing/Timers.h"
#include "platform/windowing/Windows.h"

#include <cstdio>
#include <exception>
#include <new>

GYROLITH_IMPLEMENT_RUNTIME_CLASS(CWnd, CCmdTarget, false)

GYROLITH_BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
GYROLITH_END_MESSAGE_MAP(CCmdTarget)

CWnd::~CWnd() {
    // A handler may destroy its own window; the WindowProc that called it
    // must not touch the object afterwards.
    if (m_deletedWhileHandling)
        *m_deletedWhileHandling = true;
    // The sink is detached before the window is destroyed, so that the messages of its destruction
    // don't reach an object whose derived parts are already gone. After OnNcDestroy the handle is
    // null and this step is skipped.
    if (m_hWnd) {
        DetachWindowSink(m_hWnd);
        ::DestroyWindow(m_hWnd);
    }
}

// Null when the handle has no sink, or has one that is not a CWnd; callers have to test the
// result.
CWnd* CWnd::FromHandle(HWND hwnd) { return dynamic_cast<CWnd*>(GetWindowSink(hwnd)); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Lets PreCreateWindow adjust the request, then creates the window from the adjusted values. The
// menu is given away in either case: a refusal destroys it here, otherwise it goes with the
// creation parameters, so the caller must not destroy it after a refusal.
BOOL CWnd::CreateEx(WindowKind kind, DWORD dwExStyle, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, void* lpParam, HMENU hMenu) {
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    // The rectangle's edges become a size: left 10 and right 110 give x 10 and cx 100.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = LONG(dwStyle);
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    if (!PreCreateWindow(cs)) {
        if (hMenu)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    // Taken after PreCreateWindow, so that its changes count, and before the window is made, so
    // that GetStyle is already right in a WM_CREATE handler.
    m_dwStyle = DWORD(cs.style);
    WindowCreateParams params;
    params.kind = kind;
    params.style = DWORD(cs.style);
    params.exStyle = cs.dwExStyle;
    params.title = cs.lpszName ? cs.lpszName : "";
    params.parent = cs.hwndParent;
    params.id = nID;
    params.x = cs.x;
    params.y = cs.y;
    params.cx = cs.cx;
    params.cy = cs.cy;
    params.sink = this;
    params.createParams = cs.lpCreateParams;
    params.menu = hMenu;
    // The handle is known to the object from WM_CREATE on, through WindowProc.
    return ::CreateWindowRecord(params) != nullptr;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

void CWnd::AttachHandle(HWND hwnd) { m_hWnd = hwnd; }

LRESULT AfxHandleHandlerException(CWnd* window, UINT message, const char* what) {
    // Creation fails, a paint is given up, anything else is reported.
    if (message == WM_CREATE)
        return -1;
    // Validating takes the window's area off the update region; left invalid, it would ask for
    // another WM_PAINT at once and the failure would repeat without end.
    if (message == WM_PAINT) {
        if (window && window->m_hWnd)
            ::ValidateRect(window->m_hWnd, nullptr);
        return 0;
    }
    // An exception's text is English; those the catalogue has come translated.
    const std::string text = what && *what ? Tr(what) : Tr("An unexpected error occurred.");
    ::MessageBox(window ? window->m_hWnd : nullptr, text.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

// Picks how a failure is reported. The deleted flag is a reference into WindowProc's frame because
// it can change while the message box is open, so it is read again afterwards, before any member
// is touched.
LRESULT CWnd::ReportHandlerFailure(UINT message, const char* what, const bool& deleted) {
    if (deleted)
        return AfxHandleHandlerException(nullptr, message, what);
    if (m_showingHandlerFailure) {
        std::fprintf(stderr, "%s: %s\n", AfxGetAppName(),
                     what && *what ? Tr(what) : Tr("An unexpected error occurred."));
        return 0;
    }
    m_showingHandlerFailure = true;
    const LRESULT result = AfxHandleHandlerException(this, message, what);
    if (!deleted)  // the window may have gone while the box was open
        m_showingHandlerFailure = false;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may send its own window another message. Restoring the outer one afterwards lets a
    // later Default in that handler still pass on the message it was called for.
    const CurrentMessage saved = m_currentMsg;
    m_currentMsg = {message, wParam, lParam};
    // The flag lives on the stack, where it outlasts the object. The destructor sets only the
    // innermost call's flag; each call then passes it to the next one out, so with two nested
    // calls both return without touching members.
    bool deleted = false;
    bool* const outer = m_deletedWhileHandling;
    m_deletedWhileHandling = &deleted;
    LRESULT result = 0;
    if (message == WM_NCDESTROY) {
        OnNcDestroy();  // may delete this
    } else
        try {
            if (!OnWndMsg(message, wParam, lParam, &result))
                result = ::DefWindowProc(m_hWnd, message, wParam, lParam);
        } catch (const std::bad_alloc&) {
            result = ReportHandlerFailure(message, Tr("Out of memory."), deleted);
        } catch (const std::exception& error) {
            result = ReportHandlerFailure(message, error.what(), deleted);
        } catch (...) {
            result = ReportHandlerFailure(message, nullptr, deleted);
        }
    if (deleted) {
        // Tell the callers further up the stack, which handle messages of
        // the same, now deleted, object.
        if (outer)
            *outer = true;
        return result;
    }
    m_deletedWhileHandling = outer;
    m_currentMsg = saved;
    return result;
}

// FALSE means that nothing handled the message and WindowProc gives it to DefWindowProc. Commands
// don't look for a WM_COMMAND entry here: they go through the virtual OnCommand.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const MessageMapEntry* entry = FindMessageEntry(message, 0, 0);
    if (!entry)
        return FALSE;
    *pResult = entry->Invoke(*this, wParam, lParam);  // may delete this
    return TRUE;
}

// ---------------------------------------------------------------------------
// How window messages' arguments reach their handlers.

namespace message_map {

LRESULT CallCreate(CCmdTarget& target, CreateHandler handler, WPARAM, LPARAM lParam) {
    return (target.*handler)(reinterpret_cast<LPCREATESTRUCT>(lParam));
}

LRESULT CallVoid(CCmdTarget& target, VoidHandler handler, WPARAM, LPARAM) {
    (target.*handler)();
    return 0;
}

// The sizes are packed as two 16-bit halves: an lParam of 0x01E00280 gives 640 wide and 480 high.
// The cast to short keeps the sign, so 0xFFFF arrives as -1.
LRESULT CallSize(CCmdTarget& target, SizeHandler handler, WPARAM wParam, LPARAM lParam) {
    (target.*handler)(UINT(wParam), short(LOWORD(WPARAM(lParam))), short(HIWORD(WPARAM(lParam))));
    return 0;
}

LRESULT CallTimer(CCmdTarget& target, TimerHandler handler, WPARAM wParam, LPARAM) {
    (target.*handler)(UINT_PTR(wParam));
    return 0;
}

LRESULT CallEraseBkgnd(CCmdTarget& target, EraseBkgndHandler handler, WPARAM wParam, LPARAM) {
    // This wrapper lasts only for the call, so a handler must not keep the pointer.
    CDC dc(reinterpret_cast<HDC>(wParam));
    return (target.*handler)(&dc);
}

LRESULT CallPaletteChanged(CCmdTarget& target, PaletteChangedHandler handler, WPARAM wParam, LPARAM) {
    (target.*handler)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
    return 0;
}

LRESULT CallBool(CCmdTarget& target, BoolHandler handler, WPARAM, LPARAM) { return (target.*handler)(); }

LRESULT CallInitMenuPopup(CCmdTarget& target, InitMenuPopupHandler handler, WPARAM wParam, LPARAM lParam) {
    (target.*handler)(reinterpret_cast<HMENU>(wParam), UINT(LOWORD(WPARAM(lParam))), HIWORD(WPARAM(lParam)));
    return 0;
}

}  // namespace message_map

// Only the low word, the command's identifier, is routed: 0x00010064 arrives as command 100, and
// the high word is dropped.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr); }

// The handle is needed for detaching, so it is cleared after that. PostNcDestroy comes last
// because an override may delete the object, and by then the destructor finds no window left to
// destroy.
void CWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    if (m_hWnd)
        DetachWindowSink(m_hWnd);
    m_hWnd = nullptr;
    PostNcDestroy();
}

void CWnd::PostNcDestroy() {}

// Repeats the message as WindowProc stored it, so arguments a handler changed before calling its
// base have no effect. It is meaningful only while a message is being handled.
LRESULT CWnd::Default() {
    return ::DefWindowProc(m_hWnd, m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }

void CWnd::SetWindowDescription(LPCSTR text) { ::SetWindowDescription(m_hWnd, text); }
void CWnd::SetAccessibleName(LPCSTR name) { ::SetWindowAccessibleName(m_hWnd, name); }
void CWnd::NotifyWinEvent(DWORD event, LONG idObjectType, LONG idObject) {
    ::NotifyWinEvent(event, m_hWnd, idObjectType, idObject);
}
std::string CWnd::GetWindowText() const { return ::GetWindowText(m_hWnd); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL bErase) { ::InvalidateRect(m_hWnd, rect, bErase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
    return ::MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// The search starts at the parent, so a frame asked for its own parent frame gets an enclosing one
// or null, not itself. It also ends at the first ancestor that has no CWnd.
CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
            return frame;
    return nullptr;
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
UINT CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// These handlers ignore their parameters, since Default takes the message from m_currentMsg.
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return BOOL(Default()); }
