/*
 * Keeps at most one palette handle, deleting the old one when another replaces it.
 */
#include "platform/framework/Palette.h"

#include <utility>

CPalette::~CPalette() { DeleteObject(); }

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

BOOL CPalette::Attach(HPALETTE hPalette) {
    // Refused before the old palette is deleted, so a failed CreatePalette keeps it.
    if (!hPalette)
        return FALSE;
    DeleteObject();
    m_hObject = hPalette;
    return TRUE;
}

HPALETTE CPalette::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CPalette::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    return ::DeletePalette(std::exchange(m_hObject, nullptr));
}
