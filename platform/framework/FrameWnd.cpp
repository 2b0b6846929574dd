/*
 * Runs a frame window from loading its resources to deleting itself. LoadFrame creates the window,
 * and during that call OnCreate makes the view; InitialUpdateFrame then picks the active view,
 * lets the views fill themselves, sets the title and shows the frame. The active view is the
 * shared state: commands, focus, title and closing all go by it, and it is null once the window is
 * being destroyed. For the application's main frame, the saved placement is applied before the
 * first showing and read back in OnDestroy.
 */
#include "platform/framework/FrameWnd.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/Resources.h"
#include "platform/framework/ToolBar.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/windowing/Menus.h"
#include "platform/windowing/ToolBars.h"
#include "platform/windowing/WindowIcons.h"
#include "platform/windowing/WindowPlacement.h"
#include "platform/windowing/Windows.h"

#include <algorithm>

GYROLITH_IMPLEMENT_RUNTIME_CLASS(CFrameWnd, CWnd, true)

GYROLITH_BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    // clang-format off
    WmCreate(&CFrameWnd::OnCreate),
    WmClose(&CFrameWnd::OnClose),
    WmDestroy(&CFrameWnd::OnDestroy),
    WmInitMenuPopup(&CFrameWnd::OnInitMenuPopup),
    WmPaletteChanged(&CFrameWnd::OnPaletteChanged),
    WmQueryNewPalette(&CFrameWnd::OnQueryNewPalette),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CWnd)

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// One resource id names the title, menu, accelerators and icon. It is stored because
// OnUpdateFrameTitle loads the base title from it again. After FALSE the caller must not touch the
// frame. Missing accelerators or a missing icon do not make loading fail.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    const std::string title = AfxExtractSubString(AfxLoadString(nIDResource), 0);
    // The menu is the window's from its creation on: WM_CREATE, where the
    // view and the tool bar are made, finds the frame with its menu bar.
    const LoadedMenu menu = AfxLoadMenu(nIDResource);
    if (!CreateEx(WindowKind::Frame, 0, title.c_str(), dwDefaultStyle, RECT{0, 0, 0, 0}, pParentWnd, 0, pContext,
                  menu.empty() ? nullptr : CreateMenuFromTemplate(menu.Bar())))
        return FALSE;  // the frame deleted itself when its window went
    if (auto accelerators = AfxFindAccelerators(nIDResource); !accelerators.empty())
        ::SetWindowAccelerators(m_hWnd, CreateAcceleratorTable(accelerators));
    if (auto icon = AfxFindIcon(nIDResource); !icon.empty())
        ::SetWindowIcon(m_hWnd, icon);
    return TRUE;
}

// Returning -1 from WM_CREATE makes the creation fail, so a view that cannot be made ends in
// LoadFrame returning FALSE. The context is the pointer LoadFrame gave to CreateEx.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, context))
        return -1;
    return 0;
}

// A frame without a context or view class is valid and simply starts without a view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext) != nullptr;
    return TRUE;
}

// Needs a context with a view class; OnCreateClient checks both. An object of another class is
// deleted here, but a view whose Create failed must not be, as it is gone already. The new view
// does not become the active one here.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    // The system's rule for children: created empty, laid out by the frame.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;  // the view deleted itself when its window went
    return view;
}

// Only records the view; ActivateFrame is what gives it the focus. Null is allowed and means no
// active view.
void CFrameWnd::SetActiveView(CView* pViewNew) { m_pViewActive = pViewNew; }

CDocument* CFrameWnd::GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

// With -1, a visible frame is shown as it is and a hidden one in its normal state. Visibility is
// asked again after ShowWindow because the command may have been one that hides; then neither
// foreground nor focus is taken.
void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    ShowWindow(nCmdShow);
    if (IsWindowVisible())
        ::SetForegroundWindow(m_hWnd);
    // The keyboard goes to the active view, as a frame that gets the focus
    // passes it on.
    if (m_pViewActive && IsWindowVisible())
        m_pViewActive->SetFocus();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* view = m_pViewActive;
    // Without an active view, the document's first view inside this frame is taken. The document
    // may have views in other frames, and those are left alone here and below.
    if (!view && pDoc)
        for (CView* candidate : pDoc->GetViews())
            if (candidate->GetParentFrame() == this) {
                view = candidate;
                break;
            }
    if (view)
        SetActiveView(view);
    if (pDoc)
        for (CView* candidate : pDoc->GetViews())
            if (candidate->GetParentFrame() == this)
                candidate->OnInitialUpdate();
    // Comes after the active view is set, since the title takes its document from that view.
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible) {
        CWinApp* app = AfxGetApp();
        const bool main = app && app->m_pMainWnd == this;
        // Frames other than the main one pass -1, and so does the main frame after its first
        // showing, so a later call does not move a window the user has placed.
        int nCmdShow = main ? app->m_nCmdShow : -1;
        // The main frame's first showing is where the last run left it.
        if (main && nCmdShow != -1 && !IsWindowVisible())
            if (const FramePlacement* placement = app->SavedFramePlacement())
                nCmdShow = RestoreFramePlacement(*placement, nCmdShow);
        ActivateFrame(nCmdShow);
        if (main)
            app->m_nCmdShow = -1;  // only the first showing follows the launch
    }
}

// Does nothing without FWS_ADDTOTITLE or when called with FALSE. For a document "Notes" and a base
// title "Editor", FWS_PREFIXTITLE gives "Notes - Editor", and its absence "Editor - Notes".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE) || !bAddToTitle)
        return;
    const std::string base = AfxExtractSubString(AfxLoadString(m_nIDHelp), 0);
    CDocument* doc = GetActiveDocument();
    std::string title = base;
    if (doc)
        // TRANSLATORS: a window's title of two names, the first one written
        // first: the document's and the program's, or the other way round.
        title = (GetStyle() & FWS_PREFIXTITLE) ? AfxFormatText(N_("%1 - %2"), {doc->GetTitle(), base})
                                               : AfxFormatText(N_("%1 - %2"), {base, doc->GetTitle()});
    SetWindowText(title.c_str());
}

// Stops at the first one that handles the command, so a handler in the view hides one for the same
// id in the frame or the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view first (which asks its document), then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Refreshes the items as the menu opens, so their state is current when seen. The window's system
// menu is left out.
void CFrameWnd::OnInitMenuPopup(HMENU hPopup, UINT, BOOL bSysMenu) {
    if (bSysMenu || !hPopup)
        return;
    CCmdUI state;
    state.m_pMenu = hPopup;
    const int count = GetMenuItemCount(hPopup);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(hPopup, i);
        if (id == 0 || id == UINT(-1))
            continue;  // separators and popups
        state.m_nID = id;
        state.m_nIndex = UINT(i);
        state.DoUpdate(this, TRUE);
    }
}

// Tool bars stay in view and have no opening moment as menus do, so their buttons are refreshed
// when the program is idle.
void CFrameWnd::OnIdleUpdateCmdUI() {
    for (CToolBar* bar : m_controlBars)
        bar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { ::FrameEnableDocking(m_hWnd, dwDockStyle); }

void CFrameWnd::DockControlBar(CToolBar* pBar) {
    if (pBar)
        ::FrameDockToolBar(m_hWnd, pBar->m_hWnd);
}

// The list keeps plain pointers that idle updates and DockingToolBar call through, so a bar must
// be removed before it is deleted. A bar registered twice would be updated twice; removing it
// takes out both entries.
void CFrameWnd::RegisterControlBar(CToolBar* pBar) { m_controlBars.push_back(pBar); }

void CFrameWnd::RemoveControlBar(CToolBar* pBar) { std::erase(m_controlBars, pBar); }

// SaveModified returning false cancels the close and leaves the frame open. A frame that is not
// the main one, or has no document, destroys just its window.
void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->SaveModified())
        return;
    if (app && app->m_pMainWnd == this && doc) {
        // Closing the main frame closes its document, which destroys the frame.
        doc->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

// The placement must be read here, while the window and its tool bar still exist. A main frame
// that is hidden when it closes records nothing. The view pointer is cleared because child windows
// are destroyed after their parent gets WM_DESTROY.
void CFrameWnd::OnDestroy() {
    // The main frame closing: where it was left is what the profile keeps.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this && IsWindowVisible())
        app->SetClosingFramePlacement(GetFramePlacement());
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

// Only the bar with the standard tool bar id has its docking saved and restored; null when none is
// registered.
CToolBar* CFrameWnd::DockingToolBar() const {
    for (CToolBar* bar : m_controlBars)
        if (bar->GetDlgCtrlID() == AFX_IDW_TOOLBAR)
            return bar;
    return nullptr;
}

FramePlacement CFrameWnd::GetFramePlacement() const {
    FramePlacement placement;
    if (::GetWindowPlacement(m_hWnd, &placement.window) && placement.window.showCmd == SW_SHOWMINIMIZED)
        // What a minimized frame comes back as.
        placement.window.showCmd = placement.window.flags & WPF_RESTORETOMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    if (CToolBar* bar = DockingToolBar())
        if (ToolBarDockState state; ::ToolBarGetDockState(bar->m_hWnd, &state))
            placement.toolBar = state;
    // The window system may give other bounds than were asked for. Where the user changed nothing
    // since, the asked values are reported, so the difference does not add up from run to run.
    // Corner and size are judged apart: asked {200,120,800,520}, given {200,140,800,520}, then
    // moved to {300,200,900,580}, the size is still the given 600x380, so the asked 600x400 is
    // kept and the result is {300,200,900,600}.
    if (m_restored) {
        RECT& normal = placement.window.rcNormalPosition;
        const RECT& given = m_restored->given;
        const RECT& asked = m_restored->asked;
        const bool sameSize = normal.right - normal.left == given.right - given.left &&
                              normal.bottom - normal.top == given.bottom - given.top;
        const bool sameCorner = normal.left == given.left && normal.top == given.top;
        POINT corner{normal.left, normal.top};
        if (sameCorner && !(placement.window.flags & WPF_NOPOSITION))
            corner = POINT{asked.left, asked.top};
        const SIZE size = sameSize ? SIZE{asked.right - asked.left, asked.bottom - asked.top}
                                   : SIZE{normal.right - normal.left, normal.bottom - normal.top};
        normal = RECT{corner.x, corner.y, corner.x + size.cx, corner.y + size.cy};
    }
    return placement;
}

// Places the hidden frame and returns the command to show it with. The bounds are read back at
// once, before the user can change them, for GetFramePlacement to compare with. The tool bar must
// exist by now to get its docking back.
int CFrameWnd::RestoreFramePlacement(const FramePlacement& placement, int nCmdShow) {
    WINDOWPLACEMENT window = placement.window;
    window.showCmd = SW_HIDE;  // ActivateFrame shows it
    ::SetWindowPlacement(m_hWnd, &window);
    if (WINDOWPLACEMENT given{}; ::GetWindowPlacement(m_hWnd, &given))
        m_restored = Restored{placement.window.rcNormalPosition, given.rcNormalPosition};
    if (CToolBar* bar = DockingToolBar(); bar && placement.toolBar)
        ::ToolBarSetDockState(bar->m_hWnd, *placement.toolBar);
    const bool plain = nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW;
    // Maximizes only when the launch asked for an ordinary window; a launch that asked for
    // something else, such as minimized, gets its way.
    return plain && placement.window.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : nCmdShow;
}

void CFrameWnd::OnPaletteChanged(CWnd* pFocusWnd) { CWnd::OnPaletteChanged(pFocusWnd); }

BOOL CFrameWnd::OnQueryNewPalette() { return CWnd::OnQueryNewPalette(); }

// The last call for the window frees the object, so a frame must be created with new and not used
// after its window is destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }
