#pragma once
// Keeps a view's embedded surface in step with its frame on screen.
#include "platform/windowing/Windowing.h"

// Called when the frame's own window is exposed. A compositor's subsurface
// shown before its parent was on screen never hears that it is visible
// (Qt's Wayland plugin sends the one expose while the parent is still
// unmapped); showing it again once the parent is up exposes it.
void RevealViewSurface(HWND view);
