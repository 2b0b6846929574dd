#include "platform/framework/DC.h"

#include "platform/framework/Palette.h"
#include "platform/framework/Wnd.h"
#include "platform/windowing/Gdi.h"

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    HPALETTE previous = ::SelectPalette(m_hDC, pPalette ? pPalette->GetSafeHandle() : nullptr, bForceBackground);
    return CPalette::FromHandle(previous);
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    m_hDC = ::GetDC(m_hWnd);
    if (!m_hDC)
        throw CResourceException();
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, m_hDC); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
    if (!m_hDC)
        throw CResourceException();
}

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
