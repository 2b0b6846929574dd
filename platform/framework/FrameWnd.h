#pragma once
#include "platform/framework/FramePlacement.h"
#include "platform/framework/Wnd.h"
#include "platform/windowing/ToolBars.h"

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00040000;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

// What a frame needs to create its view for a document.
struct CCreateContext {
    // Null means that the frame is created without a view.
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

// A top-level frame: menu, accelerators, icon, one view and its control bars.
class CFrameWnd : public CWnd {
    GYROLITH_RUNTIME_CLASS(CFrameWnd)
    GYROLITH_MESSAGE_MAP()

public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;
    void OnIdleUpdateCmdUI() override;

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew);
    CDocument* GetActiveDocument() const;
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CToolBar* pBar);
    void RegisterControlBar(CToolBar* pBar);
    void RemoveControlBar(CToolBar* pBar);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnDestroy();
    void OnInitMenuPopup(HMENU hPopup, UINT nIndex, BOOL bSysMenu);
    void OnPaletteChanged(CWnd* pFocusWnd);
    BOOL OnQueryNewPalette();

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // The frame's tool bar (AFX_IDW_TOOLBAR), if it has one.
    CToolBar* DockingToolBar() const;
    // Where the frame is and how its tool bar is docked.
    FramePlacement GetFramePlacement() const;
    // Puts the frame, not yet shown, and its tool bar where `placement`
    // says; the command to show the frame with.
    int RestoreFramePlacement(const FramePlacement& placement, int nCmdShow);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // Null until SetActiveView or InitialUpdateFrame sets it, and again once the window is being
    // destroyed.
    CView* m_pViewActive = nullptr;
    // The resource ID given to LoadFrame, from whose string the title is built.
    UINT m_nIDHelp = 0;
    std::vector<CToolBar*> m_controlBars;

private:
    // The normal rectangle the profile asked for, and the one the frame got
    // from it, kept on the screens of this run (at a larger scale, smaller):
    // while the frame keeps that one, the user's own is what is kept.
    struct Restored {
        RECT asked, given;
    };
    std::optional<Restored> m_restored;
};
