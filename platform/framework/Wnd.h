#pragma once
#include "platform/framework/CmdTarget.h"
#include "platform/framework/Rect.h"
#include "platform/windowing/Accessibility.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/MessageBoxes.h"
#include "platform/windowing/Paint.h"
#include "platform/windowing/Timers.h"
#include "platform/windowing/Windowing.h"
#include "platform/windowing/Windows.h"

// A window: the object side of a window handle. Messages reach it through
// WindowProc and its message map; what no entry handles gets the default.
class CWnd : public CCmdTarget, public MessageSink {
    GYROLITH_RUNTIME_CLASS(CWnd)
    GYROLITH_MESSAGE_MAP()

public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    static CWnd* FromHandle(HWND hwnd);
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // A frame's menu, when given, is the window's own from its creation on,
    // before WM_CREATE; the window owns it from then on.
    BOOL CreateEx(WindowKind kind, DWORD dwExStyle, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* lpParam = nullptr, HMENU hMenu = nullptr);
    virtual BOOL DestroyWindow();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void AttachHandle(HWND hwnd) override;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy();
    LRESULT Default();

    // The framework's own idle pass over the window's command UI.
    virtual void OnIdleUpdateCmdUI() {}

    void SetWindowText(LPCSTR text);
    void SetWindowDescription(LPCSTR text);
    // The name a screen reader gives the window where its text is something
    // else (a tool bar's caption).
    void SetAccessibleName(LPCSTR name);
    // Tells screen readers that the window's name or description changed
    // (EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE).
    void NotifyWinEvent(DWORD event, LONG idObjectType, LONG idObject);
    std::string GetWindowText() const;
    void GetClientRect(LPRECT rect) const;
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr, UINT flags = RDW_INVALIDATE | RDW_ERASE);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // A null caption shows the application's name.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    UINT GetDlgCtrlID() const;
    DWORD GetStyle() const { return m_dwStyle; }

    // The message being handled, for Default.
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // Default handlers, reached when a derived handler calls its base.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnClose();
    void OnPaletteChanged(CWnd* pFocusWnd);
    BOOL OnQueryNewPalette();

    HWND m_hWnd = nullptr;

protected:
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    void OnNcDestroy();

    DWORD m_dwStyle = 0;
    CurrentMessage m_currentMsg{};

private:
    // Set by the destructor: the innermost WindowProc running for this object.
    bool* m_deletedWhileHandling = nullptr;
    // A handler's failure is being shown in a message box. The box's own
    // loop goes on delivering this window's messages (a timer's ticks among
    // them); a handler failing again meanwhile is reported on stderr, not in
    // a box stacked on the first.
    bool m_showingHandlerFailure = false;
    LRESULT ReportHandlerFailure(UINT message, const char* what, const bool& deleted);
};

// What happens when a handler lets an exception out.
LRESULT AfxHandleHandlerException(CWnd* window, UINT message, const char* what);
