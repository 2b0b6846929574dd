#pragma once
#include "platform/windowing/WinTypes.h"

#include <span>

// Gives a top-level window the icon in an icon file (all its sizes).
BOOL SetWindowIcon(HWND hwnd, std::span<const unsigned char> iconFile);
// Gives every window that has no icon of its own (message boxes owned by no
// window among them) the icon in an icon file.
BOOL SetApplicationIcon(std::span<const unsigned char> iconFile);
