#pragma once
// Logical palettes and their selection into device contexts.
#include "platform/windowing/WinTypes.h"

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

constexpr UINT GDI_ERROR = 0xFFFFFFFF;

HPALETTE CreatePalette(const LOGPALETTE* description);
BOOL DeletePalette(HPALETTE palette);
// The palette every device context starts with.
HPALETTE GetDefaultPalette();
// Returns the palette the DC had before, or null on failure.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Maps the DC's palette into the system palette; the number of entries that
// changed, or GDI_ERROR.
UINT RealizePalette(HDC hdc);
// The palette selected into the DC, the default one until another is.
HPALETTE GetCurrentPalette(HDC hdc);
// Copies entries of the display's hardware palette; 0 on a true-colour display.
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);
