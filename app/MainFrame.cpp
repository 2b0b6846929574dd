#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/Resource.h"
#include "view/GyrolithView.h"

GYROLITH_IMPLEMENT_RUNTIME_CLASS(CMainFrame, CFrameWnd, true)

GYROLITH_BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    // clang-format off
    WmCreate(&CMainFrame::OnCreate),
    WmPaletteChanged(&CMainFrame::OnPaletteChanged),
    WmQueryNewPalette(&CMainFrame::OnQueryNewPalette),
    Command(ID_ABOUT, &CMainFrame::OnAbout),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CFrameWnd)

namespace {
const UINT kButtons[] = {ID_SPIN_START, ID_SPIN_STOP, ID_SETTINGS};
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // Without this style the framework leaves the document's name out of the caption, so the title
    // set in InitInstance stands. It must be cleared before the window is created.
    cs.style &= ~LONG(FWS_ADDTOTITLE);
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR))
        return -1;
    if (!m_wndToolBar.LoadBitmap(IDR_MAINFRAME))
        return -1;
    if (!m_wndToolBar.SetButtons(kButtons, 3))
        return -1;
    // Its caption, when it floats, is "Toolbar"; a screen reader says what
    // it is for.
    // TRANSLATORS: the tool bar's name for a screen reader: its buttons start and stop the spin and open Settings.
    m_wndToolBar.SetAccessibleName(AfxTranslate("Spin and settings"));
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    return 0;
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd) {
    CFrameWnd::OnPaletteChanged(pFocusWnd);
    // Our own realization caused this change: re-realizing would only loop.
    // The view counts as another window.
    if (pFocusWnd != this)
        OnQueryNewPalette();
}

BOOL CMainFrame::OnQueryNewPalette() {
    auto* view = dynamic_cast<CGyrolithView*>(GetActiveView());
    if (!view)
        return CFrameWnd::OnQueryNewPalette();
    CClientDC dc(view);
    // The palette is selected just long enough to realize it; the old one goes back before the
    // device context is released.
    CPalette* pOldPalette = dc.SelectPalette(&view->m_palette, FALSE);
    const UINT changed = dc.RealizePalette();
    dc.SelectPalette(pOldPalette, FALSE);
    // GDI_ERROR counts as a change too: repaint rather than risk wrong colours.
    if (changed != 0)
        InvalidateRect(nullptr, TRUE);
    return CFrameWnd::OnQueryNewPalette();
}

void CMainFrame::OnAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
