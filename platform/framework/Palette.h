#pragma once
#include "platform/framework/Forward.h"
#include "platform/windowing/Gdi.h"

// Owns a logical palette; deleting the object deletes the palette.
class CPalette {
public:
    CPalette() = default;
    ~CPalette();
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    BOOL Attach(HPALETTE hPalette);
    HPALETTE Detach();
    BOOL DeleteObject();
    HPALETTE GetSafeHandle() const { return m_hObject; }
    operator HPALETTE() const { return m_hObject; }

    // A wrapper for a palette the program does not own. It stays valid as
    // long as the process, so holding it across messages is safe.
    static CPalette* FromHandle(HPALETTE hPalette);

    HPALETTE m_hObject = nullptr;
};
