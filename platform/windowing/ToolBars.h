#pragma once
// Dockable tool bars of command buttons.
#include "platform/windowing/WinTypes.h"

#include <span>
#include <string>

// Control-bar styles: the edges a bar may dock at, and how it shows.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | 0x0800;  // aligned along the top, with a border below
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;

struct ToolBarButtonState {
    bool enabled = true;
    int check = 0;  // 0 clear, 1 pressed, 2 indeterminate
};

// The image strip is a device-independent bitmap; its black, dark grey and
// white become the desktop's button text, shadow and highlight colours, and
// its light grey, the button face, lets the bar's own background show. The
// strip drawn at twice the size, when given, is shown on desktops scaled by 2
// or more; it must be twice the strip's width and height.
BOOL ToolBarLoadBitmap(HWND bar, std::span<const unsigned char> bitmapFile, SIZE imageSize,
                       std::span<const unsigned char> doubleSizeFile = {});
// One button per id; an id of 0 is a separator. `names` are the accessible
// names of the buttons, in the same order as their ids.
BOOL ToolBarSetButtons(HWND bar, std::span<const UINT> ids, std::span<const std::string> names);
int ToolBarButtonCount(HWND bar);
UINT ToolBarButtonId(HWND bar, int index);
void ToolBarSetButtonState(HWND bar, int index, ToolBarButtonState state);
ToolBarButtonState ToolBarGetButtonState(HWND bar, int index);
// CBRS_ALIGN_* bits: the edges the bar may dock at; 0 keeps it fixed.
void ToolBarEnableDocking(HWND bar, DWORD alignMask);
void FrameEnableDocking(HWND frame, DWORD alignMask);
void FrameDockToolBar(HWND frame, HWND bar);
