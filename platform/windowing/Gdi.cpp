#include "platform/windowing/Gdi.h"

#include "platform/windowing/WindowRecord.h"

#include <unordered_set>
#include <vector>

struct PaletteObject {
    std::vector<PALETTEENTRY> entries;
};

namespace {
std::unordered_set<HPALETTE>& LivePalettes() {
    static std::unordered_set<HPALETTE> palettes;
    return palettes;
}
}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* description) {
    if (!description || description->palVersion != 0x300 || description->palNumEntries == 0)
        return nullptr;
    auto* palette = new PaletteObject;
    palette->entries.assign(description->palPalEntry, description->palPalEntry + description->palNumEntries);
    LivePalettes().insert(palette);
    TraceCall("CreatePalette " + std::to_string(description->palNumEntries));
    return palette;
}

BOOL DeletePalette(HPALETTE palette) {
    if (!palette || palette == GetDefaultPalette() || !LivePalettes().erase(palette))
        return FALSE;
    delete palette;
    return TRUE;
}

HPALETTE GetDefaultPalette() {
    static PaletteObject defaultPalette{std::vector<PALETTEENTRY>(20)};
    return &defaultPalette;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    if (!hdc || !palette || (palette != GetDefaultPalette() && !LivePalettes().count(palette)))
        return nullptr;
    TraceCall("SelectPalette");
    HPALETTE previous = hdc->palette ? hdc->palette : GetDefaultPalette();
    hdc->palette = palette;
    return previous;
}

UINT RealizePalette(HDC hdc) {
    if (!hdc)
        return GDI_ERROR;
    TraceCall("RealizePalette");
    // A true-colour display has no hardware palette to change.
    return 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!palette)
        return 0;
    if (!entries)
        return UINT(palette->entries.size());
    UINT copied = 0;
    for (UINT i = start; i < palette->entries.size() && copied < count; ++i, ++copied)
        entries[copied] = palette->entries[i];
    return copied;
}
