/*
 * Declares the frame window, which owns the tool bar and handles palette messages and About.
 */
#pragma once
#include "platform/framework/Framework.h"

class CMainFrame : public CFrameWnd {
    GYROLITH_RUNTIME_CLASS(CMainFrame)
    GYROLITH_MESSAGE_MAP()

public:
    CMainFrame() = default;
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaletteChanged(CWnd* pFocusWnd);
    BOOL OnQueryNewPalette();
    void OnAbout();

    /* An empty object until OnCreate creates its window. */
    CToolBar m_wndToolBar;
};
