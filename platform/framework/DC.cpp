/*
 * Wraps palette selection and the lifetime of window device contexts: the constructors acquire a
 * context or throw, and the destructors give it back. SelectPalette returns the previous palette
 * in a wrapper that the CDC keeps.
 */
#include "platform/framework/DC.h"

#include "platform/framework/Palette.h"
#include "platform/framework/Wnd.h"
#include "platform/windowing/DeviceContexts.h"
#include "platform/windowing/Gdi.h"
#include "platform/windowing/Paint.h"

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    HPALETTE previous = ::SelectPalette(m_hDC, pPalette ? pPalette->GetSafeHandle() : nullptr, bForceBackground);
    if (!previous)
        return nullptr;
    // Reuses the wrapper made earlier for this handle, so selecting back and forth does not grow
    // the list.
    for (const auto& wrapper : m_paletteWrappers)
        if (wrapper->m_hObject == previous)
            return wrapper.get();
    auto* wrapper = new CPalette;
    wrapper->m_hObject = previous;
    m_paletteWrappers.emplace_back(wrapper);
    return wrapper;
}

// A wrapper lets go of its palette before it goes: the palette is not ours.
void CDC::ReleaseWrapper::operator()(CPalette* wrapper) const {
    wrapper->Detach();
    delete wrapper;
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    m_hDC = ::GetDC(m_hWnd);
    // Throwing here means the destructor does not run, so ReleaseDC is not called for a context
    // that was never obtained.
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
