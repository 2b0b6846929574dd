#pragma once
// The palettes the window system holds: every logical palette by its handle,
// the stock default palette, and the model of the display's hardware palette.
#include "platform/windowing/Gdi.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class PaletteModel {
public:
    static constexpr UINT kSystemEntries = 256;
    static constexpr UINT kStaticAtEachEnd = 10;

    PaletteModel();
    HPALETTE Create(std::vector<PALETTEENTRY> entries);
    bool Delete(HPALETTE palette);
    // The entries of a live palette (the default one included), or null.
    const std::vector<PALETTEENTRY>* Find(HPALETTE palette) const;
    HPALETTE Default() const { return defaultPalette_; }

    bool indexed = false;
    std::array<PALETTEENTRY, kSystemEntries> system{};
    void ResetSystem();

private:
    std::map<std::uintptr_t, std::vector<PALETTEENTRY>> palettes_;
    std::uintptr_t next_ = 1;
    HPALETTE defaultPalette_ = nullptr;
};
