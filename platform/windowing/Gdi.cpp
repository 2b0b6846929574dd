#include "platform/windowing/Gdi.h"

#include "platform/windowing/WindowRecord.h"

#include <QApplication>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct PaletteObject {
    std::vector<PALETTEENTRY> entries;
};

namespace {

constexpr UINT kSystemEntries = 256;
constexpr UINT kStaticAtEachEnd = 10;

// The colours the system reserves at both ends of a hardware palette.
constexpr PALETTEENTRY kStaticColours[2 * kStaticAtEachEnd] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

struct SystemPalette {
    bool indexed = false;
    std::array<PALETTEENTRY, kSystemEntries> entries{};

    void Reset() {
        entries.fill(PALETTEENTRY{0, 0, 0, 0});
        for (UINT i = 0; i < kStaticAtEachEnd; ++i) {
            entries[i] = kStaticColours[i];
            entries[kSystemEntries - kStaticAtEachEnd + i] = kStaticColours[kStaticAtEachEnd + i];
        }
    }
    bool IsStatic(const PALETTEENTRY& colour) const {
        for (const PALETTEENTRY& s : kStaticColours)
            if (SameColour(s, colour))
                return true;
        return false;
    }
};

SystemPalette& System() {
    static SystemPalette palette = [] {
        SystemPalette p;
        p.Reset();
        return p;
    }();
    return palette;
}

std::unordered_set<HPALETTE>& LivePalettes() {
    static std::unordered_set<HPALETTE> palettes;
    return palettes;
}

// Whether the palette last selected into a DC was selected as a background
// palette. Only read for DCs holding a palette of their own.
std::unordered_map<HDC, bool>& BackgroundSelections() {
    static std::unordered_map<HDC, bool> selections;
    return selections;
}

// A foreground palette takes the free middle of the hardware palette in its
// own order; colours the static entries already show need no slot. Entries
// past the free space fall back to the nearest colour and change nothing.
UINT MapForeground(const PaletteObject& palette) {
    SystemPalette& system = System();
    UINT next = kStaticAtEachEnd;
    UINT changed = 0;
    for (const PALETTEENTRY& entry : palette.entries) {
        if (system.IsStatic(entry))
            continue;
        if (next >= kSystemEntries - kStaticAtEachEnd)
            break;
        if (!SameColour(system.entries[next], entry)) {
            system.entries[next] = PALETTEENTRY{entry.peRed, entry.peGreen, entry.peBlue, 0};
            ++changed;
        }
        ++next;
    }
    return changed;
}

// Every top-level window hears that the hardware palette changed, the one
// that changed it included.
void BroadcastPaletteChanged(HWND changer) {
    std::vector<HWND> tops;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        HWND hwnd = RecordForWidget(widget);
        if (hwnd && !GetParent(hwnd) && !hwnd->destroying)
            tops.push_back(hwnd);
    }
    for (HWND top : tops)
        if (IsLiveRecord(top))
            SendMessage(top, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(changer));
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
    static PaletteObject defaultPalette{std::vector<PALETTEENTRY>(std::begin(kStaticColours), std::end(kStaticColours))};
    return &defaultPalette;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
    if (!hdc || !palette || (palette != GetDefaultPalette() && !LivePalettes().count(palette)))
        return nullptr;
    TraceCall("SelectPalette");
    HPALETTE previous = hdc->palette ? hdc->palette : GetDefaultPalette();
    hdc->palette = palette;
    BackgroundSelections()[hdc] = forceBackground != FALSE;
    return previous;
}

UINT RealizePalette(HDC hdc) {
    if (!hdc)
        return GDI_ERROR;
    TraceCall("RealizePalette");
    // A true-colour display has no hardware palette to change.
    if (!System().indexed)
        return 0;
    HPALETTE palette = hdc->palette;
    if (!palette || palette == GetDefaultPalette() || !LivePalettes().count(palette))
        return 0;
    // A background palette maps onto the colours already there.
    if (BackgroundSelections()[hdc])
        return 0;
    const UINT changed = MapForeground(*palette);
    if (changed != 0)
        BroadcastPaletteChanged(hdc->hwnd);
    return changed;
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

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!hdc || !System().indexed)
        return 0;
    if (!entries)
        return kSystemEntries;
    UINT copied = 0;
    for (UINT i = start; i < kSystemEntries && copied < count; ++i, ++copied)
        entries[copied] = System().entries[i];
    return copied;
}

void SetPaletteIndexedDisplay(bool indexed) {
    System().indexed = indexed;
    System().Reset();
}

bool IsPaletteIndexedDisplay() { return System().indexed; }
