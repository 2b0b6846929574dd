#pragma once
#include "platform/framework/Forward.h"
#include "platform/windowing/Catalogue.h"

#include <memory>
#include <stdexcept>
#include <vector>

// A device context: a window's drawing surface.
class CDC {
public:
    CDC() = default;
    explicit CDC(HDC hdc) : m_hDC(hdc) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    // Returns the palette replaced, or null when the selection failed. The
    // object returned wraps a palette the caller does not own; it lives as
    // long as this device context object, so holding it across messages
    // while the DC lives is safe.
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();

    HDC m_hDC = nullptr;

private:
    struct ReleaseWrapper {
        void operator()(CPalette* wrapper) const;
    };
    std::vector<std::unique_ptr<CPalette, ReleaseWrapper>> m_paletteWrappers;
};

// The framework's resource exception: a device context could not be had.
class CResourceException : public std::runtime_error {
public:
    // Kept in English, as every exception's text; the report translates it.
    CResourceException() : std::runtime_error(N_("A required resource was unavailable.")) {}
};

// A window's client-area device context, released on destruction.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

// The device context of one WM_PAINT, between BeginPaint and EndPaint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps{};
};
