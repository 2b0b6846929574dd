/*
 * Draws the document's solid with OpenGL in a view window, animates it from a timer and keeps a
 * spoken description of it up to date. Creating the window sets the pixel format, an optional
 * palette and a rendering context, in that order, and leaves the context current; sizing and
 * drawing then issue GL calls without selecting it again, and destruction finds it the same way.
 * Paints and timer ticks share one render routine, which reads the document afresh for each frame.
 * Starting or stopping the spin and document updates rebuild the window's text and description.
 */
#include "view/GyrolithView.h"

#include "app/Resource.h"
#include "scene/GyrolithDoc.h"

#include <algorithm>
#include <string>
#include <vector>

GYROLITH_IMPLEMENT_RUNTIME_CLASS(CGyrolithView, CView, true)

GYROLITH_BEGIN_MESSAGE_MAP(CGyrolithView, CView)
    // clang-format off
    Command(ID_SPIN_START, &CGyrolithView::OnSpinStart),
    UpdateCommandUI(ID_SPIN_START, &CGyrolithView::OnUpdateSpinStart),
    WmCreate(&CGyrolithView::OnCreate),
    WmDestroy(&CGyrolithView::OnDestroy),
    WmSize(&CGyrolithView::OnSize),
    WmTimer(&CGyrolithView::OnTimer),
    WmEraseBkgnd(&CGyrolithView::OnEraseBkgnd),
    Command(ID_SPIN_STOP, &CGyrolithView::OnSpinStop),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CView)

BOOL CGyrolithView::s_bRendering = FALSE;

namespace {

constexpr UINT kSpinTimer = 1;
constexpr UINT kSpinPeriodMs = 15;

// clang-format off
const PIXELFORMATDESCRIPTOR kPixelFormat = {
    40, 1,                                                       // nSize, nVersion
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,  // dwFlags
    PFD_TYPE_RGBA, 24,                                           // iPixelType, cColorBits
    0, 0, 0, 0, 0, 0, 0, 0,                                      // red, green, blue, alpha: bits and shift each
    0, 0, 0, 0, 0,                                               // accumulation buffer: all, red, green, blue, alpha
    32, 0, 0,                                                    // cDepthBits, cStencilBits, cAuxBuffers
    PFD_MAIN_PLANE, 0,                                           // iLayerType, bReserved
    0, 0, 0,                                                     // layer, visible and damage masks
};
// clang-format on

const GLfloat kEmission[] = {0.1f, 0.1f, 0.1f, 0.1f};
const GLfloat kSpecular[] = {0.0001f, 0.0001f, 0.0001f, 0.0001f};
const GLfloat kDiffuse[] = {0.2f, 0.2f, 0.0f, 1.0f};
const GLfloat kShininess = 5.0f;
// w = -1 makes a positional light; OpenGL puts it at (-1, -1, 0.5) in eye space.
const GLfloat kLightPosition[] = {1.0f, 1.0f, -0.5f, -1.0f};
// Negative blue and alpha go to OpenGL as they are.
const GLfloat kAmbient[] = {0.3f, 1.0f, -1.0f, -1.0f};

// These tables spread a 1, 2 or 3 bit component evenly over 0 to 255, rounded: 3 of 7 gives 3 *
// 255 / 7 = 109.
const BYTE kOneBit[] = {0, 255};
const BYTE kTwoBits[] = {0, 85, 170, 255};
const BYTE kThreeBits[] = {0, 36, 73, 109, 146, 182, 219, 255};

// The static colours of the system palette that the 3-3-2 rule misses.
struct PaletteOverride {
    int index;
    BYTE red, green, blue;
};
// The indexes hold red in bits 0 to 2, green in bits 3 to 5 and blue in bits 6 and 7. Index 173 is
// binary 10 101 101, so the rule gives (182, 182, 170) where this table puts (192, 192, 192).
const PaletteOverride kOverrides332[] = {
    {3, 128, 0, 0},       {24, 0, 128, 0},      {27, 128, 128, 0},    {64, 0, 0, 128},
    {67, 128, 0, 128},    {88, 0, 128, 128},    {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
};

}  // namespace

CGyrolithView::CGyrolithView() : m_pOldPalette(nullptr), m_pClientDC(nullptr), m_bSpinning(FALSE) {
    m_renderer.m_fSpinAngle = 2.1f;
}

// OnDestroy deletes the DC and nulls the pointer, so this frees something only when the DC
// outlived that step.
CGyrolithView::~CGyrolithView() { delete m_pClientDC; }

// The cast is unchecked, so the view must be attached to a CGyrolithDoc. Without a document the
// result is null, which both callers test for.
CGyrolithDoc* CGyrolithView::GetDocument() const { return static_cast<CGyrolithDoc*>(m_pDocument); }

BOOL CGyrolithView::PreCreateWindow(CREATESTRUCT& cs) {
    // Windows requires both clipping styles on a window that OpenGL draws in; without them a pixel
    // format may be refused.
    cs.style |= LONG(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    return CView::PreCreateWindow(cs);
}

int CGyrolithView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    InitGL();
    return 0;
}

void CGyrolithView::InitGL() {
    // The DC is kept for as long as the window lives, because the context draws through it and the
    // palette stays selected in it.
    m_pClientDC = new CClientDC(this);
    if (!SelectPixelFormat())
        return;
    // The palette is made from the pixel format just set, so this cannot move above
    // SelectPixelFormat.
    BuildPalette();

    HDC hdc = m_pClientDC->GetSafeHdc();
    HGLRC hrc = wglCreateContext(hdc);
    wglMakeCurrent(hdc, hrc);

    GetClientRect(&m_rcClient);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);

    // A window created with no height would divide by zero, so it starts with a square aspect
    // until OnSize brings a real one.
    const float aspect = m_rcClient.bottom != 0 ? float(m_rcClient.right) / float(m_rcClient.bottom) : 1.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Only what lies 3 to 7 units in front of the eye is visible. OnSize sets the same angle and
    // planes again, so change both together.
    gluPerspective(45.0, aspect, 3.0, 7.0);
    glMatrixMode(GL_MODELVIEW);

    m_renderer.SetMaterial(kEmission, kSpecular, kDiffuse, kShininess);
    // OpenGL transforms a light's position by the modelview matrix current at this call and keeps
    // the result. Set once here, outside RenderScene's push and pop, the light stays still while
    // the solid turns.
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
}

BOOL CGyrolithView::SelectPixelFormat() {
    HDC hdc = m_pClientDC ? m_pClientDC->GetSafeHdc() : nullptr;
    const int format = ChoosePixelFormat(hdc, &kPixelFormat);
    if (format == 0) {
        MessageBox(AfxTranslate("ChoosePixelFormat failed"));
        return FALSE;
    }
    if (!SetPixelFormat(hdc, format, &kPixelFormat)) {
        MessageBox(AfxTranslate("SetPixelFormat failed"));
        return FALSE;
    }
    return TRUE;
}

// Shifts the component down to bit 0, masks it to its width and looks up its intensity. With i =
// 173, 3 bits and shift 3, 173 >> 3 is 21, 21 & 7 is 5, and the result is 182. Widths other than 1
// to 3 give 0.
BYTE CGyrolithView::ComponentFromIndex(int i, UINT nbits, UINT shift) {
    const unsigned value = unsigned(i) >> shift;
    switch (nbits) {
    case 1: return kOneBit[value & 0x1];
    case 2: return kTwoBits[value & 0x3];
    case 3: return kThreeBits[value & 0x7];
    default: return 0;
    }
}

// An empty result means no palette is to be made, and BuildPalette then leaves the DC as it is.
std::vector<PALETTEENTRY> CGyrolithView::PaletteEntriesFor(const PIXELFORMATDESCRIPTOR& pfd) {
    if (!(pfd.dwFlags & PFD_NEED_PALETTE))
        return {};
    // A palette holds at most 65535 entries: a deeper format that still asks
    // for one cannot get it, and draws with the system's colours instead.
    if (pfd.cColorBits > 15)
        return {};

    // One entry for each pixel value: 8 colour bits make 256. The limit above caps this at 32768,
    // which still fits the WORD count in LOGPALETTE.
    std::vector<PALETTEENTRY> entries(size_t(1) << pfd.cColorBits);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].peRed = ComponentFromIndex(int(i), pfd.cRedBits, pfd.cRedShift);
        entries[i].peGreen = ComponentFromIndex(int(i), pfd.cGreenBits, pfd.cGreenShift);
        entries[i].peBlue = ComponentFromIndex(int(i), pfd.cBlueBits, pfd.cBlueShift);
        entries[i].peFlags = 0;
    }
    // The overrides are tied to pixel values, so they hold for this exact bit layout only; in
    // another one the same index would mean a different colour.
    if (pfd.cColorBits == 8 && pfd.cRedBits == 3 && pfd.cRedShift == 0 && pfd.cGreenBits == 3 && pfd.cGreenShift == 3 &&
        pfd.cBlueBits == 2 && pfd.cBlueShift == 6) {
        for (const PaletteOverride& o : kOverrides332)
            entries[size_t(o.index)] = PALETTEENTRY{o.red, o.green, o.blue, 0};
    }
    return entries;
}

void CGyrolithView::BuildPalette() {
    HDC hdc = m_pClientDC->GetSafeHdc();
    PIXELFORMATDESCRIPTOR pfd{};
    DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof pfd, &pfd);
    const std::vector<PALETTEENTRY> entries = PaletteEntriesFor(pfd);
    if (entries.empty())
        return;

    // LOGPALETTE already contains one entry, hence the minus one. The subtraction relies on the
    // empty case having returned above.
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + (entries.size() - 1) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(entries.size());
    std::copy(entries.begin(), entries.end(), palette->palPalEntry);
    m_palette.CreatePalette(palette);
    block.clear();

    // The previous palette is kept for OnDestroy to put back; while it is null, no palette of ours
    // was selected.
    m_pOldPalette = m_pClientDC->SelectPalette(&m_palette, FALSE);
    m_pClientDC->RealizePalette();
}

void CGyrolithView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // A zero height, as when minimized, would divide by zero in the aspect below. Returning here
    // also keeps the last usable size in m_rcClient.
    if (cy <= 0)
        return;
    glViewport(0, 0, cx, cy);
    if (cx < m_rcClient.right || cy < m_rcClient.bottom)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Updated after the comparison above, which needs the old size: going from 400x300 to 500x200
    // counts as shrinking because the height fell.
    m_rcClient.right = cx;
    m_rcClient.bottom = cy;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(cx) / double(cy), 3.0, 7.0);
    // RenderScene pushes and transforms whichever matrix is current, so the mode must be back on
    // modelview before the next frame.
    glMatrixMode(GL_MODELVIEW);
}

void CGyrolithView::OnDestroy() {
    KillTimer(kSpinTimer);
    // The context is not stored in a member; this relies on the one InitGL made still being
    // current. It is released before it is deleted, and the DC goes only after both.
    HGLRC hrc = wglGetCurrentContext();
    wglMakeCurrent(nullptr, nullptr);
    if (hrc)
        wglDeleteContext(hrc);
    // A palette still selected in a DC should not be deleted, so the old one goes back before
    // m_palette is destroyed with the view.
    if (m_pOldPalette)
        m_pClientDC->SelectPalette(m_pOldPalette, FALSE);
    delete m_pClientDC;
    m_pClientDC = nullptr;
    CView::OnDestroy();
}

void CGyrolithView::OnDraw(CDC*) { RenderScene(); }

void CGyrolithView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    CView::OnUpdate(pSender, lHint, pHint);
    DescribeScene();
}

// Builds a short name and a full sentence from the document and m_bSpinning, so callers set that
// flag first. Solid 3, filled, still, axis 2 and direction 0 read, untranslated, "Octahedron,
// filled, still" and "The Octahedron drawn filled, not spinning; Start turns it clockwise about
// the OZ axis".
void CGyrolithView::DescribeScene() {
    const CGyrolithDoc* doc = GetDocument();
    if (!doc)
        return;
    // Each solid's name on its own (the view's name) and at the start of a
    // sentence (its description), where languages put an article or a case
    // of their own before it.
    static const char* const kSolids[] = {
        N_("Tetrahedron"), N_("Hexahedron"), N_("Octahedron"), N_("Dodecahedron"), N_("Icosahedron"),
    };
    // Must stay in the same order as kSolids, since one index serves both.
    static const char* const kSolidsInSentence[] = {
        N_("The Tetrahedron"),  N_("The Hexahedron"),  N_("The Octahedron"),
        N_("The Dodecahedron"), N_("The Icosahedron"),
    };
    // TRANSLATORS: the names of the spin axes, as the Settings dialog's picture labels them.
    static const char* const kAxes[] = {N_("OX"), N_("OY"), N_("OZ")};
    // Solids count from 1 and axes from 0. Numbers outside the tables get a general wording
    // instead of reading past the end.
    const bool known = doc->m_nSolid >= 1 && doc->m_nSolid <= 5;
    const std::string solid = AfxTranslate(known ? kSolids[doc->m_nSolid - 1] : N_("Solid"));
    const std::string solidFirst = AfxTranslate(known ? kSolidsInSentence[doc->m_nSolid - 1] : N_("The Solid"));
    const std::string axis =
        AfxTranslate(doc->m_nAxis >= 0 && doc->m_nAxis <= 2 ? kAxes[doc->m_nAxis] : N_("its axis"));
    // RenderScene passes the same field to Spin as a nonzero test; the two must agree or the text
    // would name the wrong direction.
    const bool clockwise = doc->m_nDirection == 0;
    const char* name;
    const char* description;
    if (doc->m_bWired) {
        name = m_bSpinning ? N_("%1, wire frame, spinning about %2") : N_("%1, wire frame, still");
        if (m_bSpinning)
            description = clockwise ? N_("%1 as a wire frame, spinning clockwise about the %2 axis")
                                    : N_("%1 as a wire frame, spinning counterclockwise about the %2 axis");
        else
            description =
                clockwise ? N_("%1 as a wire frame, not spinning; Start turns it clockwise about the %2 axis")
                          : N_("%1 as a wire frame, not spinning; Start turns it counterclockwise about the %2 axis");
    } else {
        name = m_bSpinning ? N_("%1, filled, spinning about %2") : N_("%1, filled, still");
        if (m_bSpinning)
            description = clockwise ? N_("%1 drawn filled, spinning clockwise about the %2 axis")
                                    : N_("%1 drawn filled, spinning counterclockwise about the %2 axis");
        else
            description = clockwise
                              ? N_("%1 drawn filled, not spinning; Start turns it clockwise about the %2 axis")
                              : N_("%1 drawn filled, not spinning; Start turns it counterclockwise about the %2 axis");
    }
    // Both texts are in place before the events go out, so a listener that reads them on the event
    // gets the new ones.
    SetWindowText(AfxFormatText(name, {solid, axis}).c_str());
    SetWindowDescription(AfxFormatText(description, {solidFirst, axis}).c_str());
    // Said at once where the keyboard is: a solid chosen, the spin started
    // or stopped, the settings changed. A tick of the spin changes neither.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, OBJID_CLIENT, CHILDID_SELF);
}

// Reports the background as erased, since RenderScene clears the whole buffer itself; a separate
// erase would flicker.
BOOL CGyrolithView::OnEraseBkgnd(CDC*) { return TRUE; }

void CGyrolithView::RenderScene() {
    // The flag is static, so it covers all views: a call that arrives while a frame is being drawn
    // returns without drawing. Any new early exit below must reset it, or nothing would be drawn
    // again.
    if (s_bRendering)
        return;
    s_bRendering = TRUE;

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    const CGyrolithDoc* doc = GetDocument();
    if (doc) {
        m_renderer.Spin(doc->m_nDirection != 0, doc->m_nAxis, doc->m_fCameraDistance, doc->m_fAxisDistance);
        m_renderer.DrawSolid(doc->m_nSolid, doc->m_bWired);
    }
    glPopMatrix();
    // Waits until OpenGL has finished the frame, so the drawing time falls inside this call and
    // not after the swap.
    glFinish();
    SwapBuffers(wglGetCurrentDC());

    s_bRendering = FALSE;
}

void CGyrolithView::OnTimer(UINT_PTR) {
    RenderScene();
    Default();
    // Ticks that came due while the frame was drawn are dropped, not drawn.
    MSG msg;
    // The filter names no timer, so ticks of any other timer on this window would be dropped too.
    // Taking a tick restarts its period: with 15 ms, one taken at 20 ms is next due at 35 ms.
    while (PeekMessage(&msg, m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

void CGyrolithView::OnSpinStart() {
    if (m_bSpinning)
        return;
    SetTimer(kSpinTimer, kSpinPeriodMs, nullptr);
    m_bSpinning = TRUE;
    DescribeScene();
}

// Leaves the command's state alone while the spin runs; a second Start is turned away by the guard
// in OnSpinStart.
void CGyrolithView::OnUpdateSpinStart(CCmdUI*) {}

void CGyrolithView::OnSpinStop() {
    if (!m_bSpinning)
        return;
    KillTimer(kSpinTimer);
    m_bSpinning = FALSE;
    DescribeScene();
}
