/*
 * Ties a palette handle to a C++ object that converts implicitly wherever a raw HPALETTE is
 * expected.
 */
#pragma once
#include "platform/framework/Forward.h"
#include "platform/windowing/Gdi.h"

// Owns a logical palette; deleting the object deletes the palette.
class CPalette {
public:
    CPalette() = default;
    ~CPalette();
    // A copy would hold the same handle and delete it a second time.
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    BOOL Attach(HPALETTE hPalette);
    HPALETTE Detach();
    BOOL DeleteObject();
    HPALETTE GetSafeHandle() const { return m_hObject; }
    operator HPALETTE() const { return m_hObject; }

    HPALETTE m_hObject = nullptr;
};
