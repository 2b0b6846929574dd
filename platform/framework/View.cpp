/*
 * Ties a window to the document it shows. Creation adds the view to the document named in the
 * creation context, and destruction removes it. Painting is left to OnDraw, and an update here
 * just invalidates the window so that a later paint redraws it. Commands go to the view first and
 * then to its document.
 */
#include "platform/framework/View.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/DC.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameWnd.h"

const CRuntimeClass* CView::ThisClass() {
    // Built on first use, so the base class's record exists by then whatever the order of static
    // initialisation.
    static const CRuntimeClass info{"CView", CWnd::ThisClass(), nullptr};
    return &info;
}
const CRuntimeClass* CView::GetRuntimeClass() const { return ThisClass(); }

GYROLITH_BEGIN_MESSAGE_MAP(CView, CWnd)
    // clang-format off
    WmCreate(&CView::OnCreate),
    WmPaint(&CView::OnPaint),
    // A view without panes to switch between keeps these disabled.
    UpdateCommandUI(ID_NEXT_PANE, &CView::OnUpdateNextPaneMenu),
    Command(ID_NEXT_PANE, &CView::OnNextPaneCmd),
    UpdateCommandUI(ID_PREV_PANE, &CView::OnUpdateNextPaneMenu),
    Command(ID_PREV_PANE, &CView::OnNextPaneCmd),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CWnd)

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                   CCreateContext* pContext) {
    // The class name argument is ignored, as the window kind is fixed. `pContext` comes back in
    // OnCreate as lpCreateParams.
    return CreateEx(WindowKind::View, 0, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    // A window that fails here is given up before the document hears of the view.
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    // Without a context or a document the view is still created, just unattached.
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnPaint() {
    // The paint DC must live until OnDraw returns, since its destructor ends the paint.
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CView::OnNextPaneCmd() {}

// The view frees itself once its window is gone, so it must come from `new`, and nothing may touch
// it after this call.
void CView::PostNcDestroy() { delete this; }
