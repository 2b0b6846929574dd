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

// Where a tool bar is: docked along an edge of its frame, or floating in a
// window of its own.
struct ToolBarDockState {
    DWORD edge = CBRS_ALIGN_TOP;  // the CBRS_ALIGN_* edge it is docked at; 0 when it floats
    // Where its floating window is, measured as WINDOWPLACEMENT measures a
    // window's rectangle; none where the desktop places windows itself.
    bool hasPosition = false;
    POINT position{};
};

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
BOOL ToolBarGetDockState(HWND bar, ToolBarDockState* state);
// Docks the bar at the edge, or floats it at the position kept on the screens
// present (SetWindowPlacement's rule; one on no screen leaves the bar where
// it is docked), or where the X window manager puts it without one. The bar of
// a frame not shown yet floats as the frame is shown.
BOOL ToolBarSetDockState(HWND bar, const ToolBarDockState& state);
