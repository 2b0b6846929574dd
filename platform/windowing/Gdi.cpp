// Logical palettes, their selection into device contexts, and the model of
// the display's hardware palette.
#include "platform/windowing/Gdi.h"

#include "platform/windowing/DeviceContexts.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/Windows.h"

#include <QApplication>

#include <iterator>

namespace {

constexpr UINT kSystemEntries = PaletteModel::kSystemEntries;
constexpr UINT kStaticAtEachEnd = PaletteModel::kStaticAtEachEnd;

// The colours the system reserves at both ends of a hardware palette.
constexpr PALETTEENTRY kStaticColours[2 * kStaticAtEachEnd] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// Leaves peFlags out, so an entry that carries flags still matches a static or hardware colour,
// which is stored with flags 0.
bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

bool IsStatic(const PALETTEENTRY& colour) {
    for (const PALETTEENTRY& s : kStaticColours)
        if (SameColour(s, colour))
            return true;
    return false;
}

// Null when no window system is live; the entry points below check for that before anything else.
PaletteModel* Palettes() {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? &system->palettes : nullptr;
}

// A foreground palette takes the free middle of the hardware palette in its
// own order; colours the static entries already show need no slot. Entries
// past the free space fall back to the nearest colour and change nothing.
UINT MapForeground(PaletteModel& model, const std::vector<PALETTEENTRY>& palette) {
    // Free slots run from kStaticAtEachEnd up to, but not including, kSystemEntries -
    // kStaticAtEachEnd. For black, (10,20,30), (10,20,30) the black is skipped and the other two
    // take the first two free slots: duplicates are not merged.
    UINT next = kStaticAtEachEnd;
    UINT changed = 0;
    for (const PALETTEENTRY& entry : palette) {
        if (IsStatic(entry))
            continue;
        if (next >= kSystemEntries - kStaticAtEachEnd)
            break;
        // Only real differences are counted. Realizing the same palette again finds its colours in
        // place and returns 0, so RealizePalette sends no further broadcast.
        if (!SameColour(model.system[next], entry)) {
            model.system[next] = PALETTEENTRY{entry.peRed, entry.peGreen, entry.peBlue, 0};
            ++changed;
        }
        // The slot is used up even when its colour was already right, which keeps the palette's
        // own order.
        ++next;
    }
    return changed;
}

// Every top-level window hears that the hardware palette changed, the one
// that changed it included.
void BroadcastPaletteChanged(HWND changer) {
    // The handles are gathered first because a sink may create or destroy windows while it handles
    // the message; each one is looked up again before its send.
    std::vector<HWND> tops;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        HWND hwnd = HandleForWidget(widget);
        // Widgets without a record, windows with a parent and windows already being destroyed are
        // left out.
        if (WindowRecord* record = RecordOf(hwnd); record && !GetParent(hwnd) && !record->destroying)
            tops.push_back(hwnd);
    }
    for (HWND top : tops)
        if (RecordOf(top))
            SendMessage(top, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(changer));
}

}  // namespace

PaletteModel::PaletteModel() {
    defaultPalette_ = Create(std::vector<PALETTEENTRY>(std::begin(kStaticColours), std::end(kStaticColours)));
    ResetSystem();
}

// Each palette takes the next number, so the handle of a deleted palette does not come to mean a
// later one.
HPALETTE PaletteModel::Create(std::vector<PALETTEENTRY> entries) {
    const std::uintptr_t number = next_++;
    palettes_.emplace(number, std::move(entries));
    return reinterpret_cast<HPALETTE>(number);
}

// False for the default palette, which has to outlive every selection, and for a handle not in the
// table. Device contexts are not searched: one may go on holding the deleted handle.
bool PaletteModel::Delete(HPALETTE palette) {
    return palette != defaultPalette_ && palettes_.erase(reinterpret_cast<std::uintptr_t>(palette)) != 0;
}

const std::vector<PALETTEENTRY>* PaletteModel::Find(HPALETTE palette) const {
    auto it = palettes_.find(reinterpret_cast<std::uintptr_t>(palette));
    return it == palettes_.end() ? nullptr : &it->second;
}

void PaletteModel::ResetSystem() {
    system.fill(PALETTEENTRY{0, 0, 0, 0});
    for (UINT i = 0; i < kStaticAtEachEnd; ++i) {
        system[i] = kStaticColours[i];
        // The second half of the table goes to the top end: its first colour lands in slot
        // kSystemEntries - kStaticAtEachEnd and white, the last, in the last slot.
        system[kSystemEntries - kStaticAtEachEnd + i] = kStaticColours[kStaticAtEachEnd + i];
    }
}

HPALETTE CreatePalette(const LOGPALETTE* description) {
    PaletteModel* model = Palettes();
    // Only version 0x300 with at least one entry is taken. The caller must have palNumEntries
    // entries laid out from palPalEntry on, though the struct declares one; they are copied, so
    // the description may go afterwards.
    if (!model || !description || description->palVersion != 0x300 || description->palNumEntries == 0)
        return nullptr;
    HPALETTE palette = model->Create(
        std::vector<PALETTEENTRY>(description->palPalEntry, description->palPalEntry + description->palNumEntries));
    NoteCall([&] { return "CreatePalette " + std::to_string(description->palNumEntries); });
    return palette;
}

BOOL DeletePalette(HPALETTE palette) {
    PaletteModel* model = Palettes();
    return model && model->Delete(palette);
}

HPALETTE GetDefaultPalette() {
    PaletteModel* model = Palettes();
    return model ? model->Default() : nullptr;
}

// Only notes the choice in the window's record; the hardware palette stays as it is until
// RealizePalette. An unknown palette is refused and the former one stays selected.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
    PaletteModel* model = Palettes();
    WindowRecord* record = RecordOfDC(hdc);
    if (!model || !record || !model->Find(palette))
        return nullptr;
    NoteCall("SelectPalette");
    // An empty field stands for the default palette. Returning the default's real handle lets a
    // caller select back what it was given.
    HPALETTE previous = record->dc.palette ? record->dc.palette : model->Default();
    record->dc.palette = palette;
    record->dc.backgroundPalette = forceBackground != FALSE;
    return previous;
}

UINT RealizePalette(HDC hdc) {
    PaletteModel* model = Palettes();
    WindowRecord* record = RecordOfDC(hdc);
    if (!model || !record)
        return GDI_ERROR;
    NoteCall("RealizePalette");
    // A true-colour display has no hardware palette to change.
    if (!model->indexed)
        return 0;
    HPALETTE palette = record->dc.palette;
    const std::vector<PALETTEENTRY>* entries = model->Find(palette);
    // Find gives null for a palette deleted while still selected. The default palette holds just
    // the static colours, which are there already.
    if (!entries || palette == model->Default())
        return 0;
    // A background palette maps onto the colours already there.
    if (record->dc.backgroundPalette)
        return 0;
    const UINT changed = MapForeground(*model, *entries);
    // The sinks run inside this call and may destroy the window, so the record is not touched
    // after it.
    if (changed != 0)
        BroadcastPaletteChanged(record->handle);
    return changed;
}

HPALETTE GetCurrentPalette(HDC hdc) {
    PaletteModel* model = Palettes();
    WindowRecord* record = RecordOfDC(hdc);
    if (!model || !record)
        return nullptr;
    return record->dc.palette ? record->dc.palette : model->Default();
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
    PaletteModel* model = Palettes();
    if (!model || !RecordOfDC(hdc) || !model->indexed)
        return 0;
    // Without a buffer the answer is the size of the hardware palette, whatever start and count
    // say.
    if (!entries)
        return kSystemEntries;
    UINT copied = 0;
    // Stops at the end of the palette or of the buffer, whichever comes first: start at
    // kSystemEntries - 2 with count 5 copies 2, and a start past the end copies 0.
    for (UINT i = start; i < kSystemEntries && copied < count; ++i, ++copied)
        entries[copied] = model->system[i];
    return copied;
}
