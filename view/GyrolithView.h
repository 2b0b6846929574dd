#pragma once
#include "platform/framework/Framework.h"
#include "view/SolidRenderer.h"

#include <vector>

class CGyrolithDoc;

// The OpenGL view: one client DC, pixel format, palette and rendering
// context for the window's whole life.
class CGyrolithView : public CView {
    GYROLITH_RUNTIME_CLASS(CGyrolithView)
    GYROLITH_MESSAGE_MAP()

public:
    CGyrolithView();
    ~CGyrolithView() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    CGyrolithDoc* GetDocument() const;
    void RenderScene();
    static BYTE ComponentFromIndex(int i, UINT nbits, UINT shift);
    // The logical palette a format needs; empty when it needs none.
    static std::vector<PALETTEENTRY> PaletteEntriesFor(const PIXELFORMATDESCRIPTOR& pfd);

    void OnSpinStart();
    void OnUpdateSpinStart(CCmdUI* pCmdUI);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSpinStop();

    CSolidRenderer m_renderer;
    CPalette m_palette;
    CPalette* m_pOldPalette;
    CRect m_rcClient;
    CClientDC* m_pClientDC;
    BOOL m_bSpinning;

    static BOOL s_bRendering;

private:
    void InitGL();
    BOOL SelectPixelFormat();
    void BuildPalette();
    // Names what the view shows, for screen readers: the solid, how it is
    // drawn, and whether and how it spins.
    void DescribeScene();
};
