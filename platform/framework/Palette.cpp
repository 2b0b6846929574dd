#include "platform/framework/Palette.h"

#include <map>
#include <utility>
#include <memory>

CPalette::~CPalette() { DeleteObject(); }

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

BOOL CPalette::Attach(HPALETTE hPalette) {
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

CPalette* CPalette::FromHandle(HPALETTE hPalette) {
    if (!hPalette)
        return nullptr;
    // Permanent wrappers that do not own their palettes: never freed, never
    // deleting what they wrap.
    static std::map<HPALETTE, std::unique_ptr<CPalette, void (*)(CPalette*)>> wrappers;
    auto it = wrappers.find(hPalette);
    if (it == wrappers.end()) {
        auto* wrapper = new CPalette;
        wrapper->m_hObject = hPalette;
        it = wrappers.emplace(hPalette, std::unique_ptr<CPalette, void (*)(CPalette*)>(wrapper, [](CPalette* p) {
                 p->m_hObject = nullptr;
                 delete p;
             })).first;
    }
    return it->second.get();
}
