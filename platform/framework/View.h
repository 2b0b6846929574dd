/*
 * Declares the abstract window class through which a document is shown. Derived classes must
 * supply OnDraw and may override the update hooks, whose defaults redraw the whole window.
 */
#pragma once
#include "platform/framework/Wnd.h"

// Both pane commands share one pair of handlers.
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;

// A document's view: a child of the frame that draws the document.
class CView : public CWnd {
    GYROLITH_RUNTIME_CLASS(CView)
    GYROLITH_MESSAGE_MAP()

public:
    CView() = default;
    ~CView() override;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The device context belongs to OnPaint's stack frame, so the pointer must not be kept after
    // the call.
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
    void OnNextPaneCmd();

protected:
    friend class CDocument;
    // Stays null while the view is unattached, so callers of GetDocument must allow for null. The
    // friend declaration lets CDocument set it.
    CDocument* m_pDocument = nullptr;
};
