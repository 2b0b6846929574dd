/*
 * Drives a toolkit tool bar window through its handle: pictures, button ids and button states all
 * live in that window, while the style bits and the frame are remembered here. Create has to come
 * first, since it makes the window the other calls work on. A bar made under a frame registers
 * there and withdraws when destroyed. During an update pass each button's state is read, offered
 * to the command handlers and written back.
 */
#include "platform/framework/ToolBar.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Resources.h"
#include "platform/windowing/ToolBars.h"

namespace {

// The update pass for one tool bar button.
class CToolCmdUI : public CCmdUI {
public:
    // Handlers change just this copy of the state; OnUpdateCmdUI passes it to the window once
    // DoUpdate returns.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        m_state.enabled = bOn != FALSE;
    }
    void SetCheck(int nCheck) override { m_state.check = nCheck; }
    ToolBarButtonState m_state;
};

}  // namespace

CToolBar::~CToolBar() {
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    // The bar keeps its alignment and tool tip bits; the window its own.
    m_dwBarStyle = dwStyle & 0xFFFF;
    // A style of 0x50002034 leaves 0x2034 with the bar and gives 0x50000000 to the window.
    if (!CreateEx(WindowKind::ToolBar, 0, nullptr, dwStyle & ~0xFFFFu, RECT{0, 0, 0, 0}, pParentWnd, nID))
        return FALSE;
    // Done after the window exists, so a failed Create leaves m_pDockSite null and the destructor
    // has nothing to undo.
    if (frame) {
        m_pDockSite = frame;
        frame->RegisterControlBar(this);
    }
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    return ::ToolBarLoadBitmap(m_hWnd, AfxFindBitmap(nIDResource), m_sizeImage, AfxFindDoubleSizeBitmap(nIDResource));
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    std::vector<UINT> ids(lpIDArray, lpIDArray + nIDCount);
    std::vector<std::string> names;
    // One name for each id, in the same order, since the two lists are matched by position.
    for (UINT id : ids)
        names.push_back(AfxCommandName(id));
    return ::ToolBarSetButtons(m_hWnd, ids, names);
}

int CToolBar::GetCount() const { return ::ToolBarButtonCount(m_hWnd); }

void CToolBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    ::ToolBarEnableDocking(m_hWnd, dwDockStyle);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const UINT id = ::ToolBarButtonId(m_hWnd, i);
        // An id of 0 names no command, so there is no handler to ask.
        if (id == 0)
            continue;
        CToolCmdUI state;
        state.m_nID = id;
        state.m_nIndex = UINT(i);
        state.m_pOther = this;
        state.m_state = ::ToolBarGetButtonState(m_hWnd, i);
        // The rest of the state carries over, but the check does not: a button stays checked only
        // if its handler says so in each pass.
        state.m_state.check = 0;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        ::ToolBarSetButtonState(m_hWnd, i, state.m_state);
    }
}
