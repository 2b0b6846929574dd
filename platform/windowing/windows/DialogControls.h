#pragma once
// A dialog's controls, built from its template (DialogControls.cpp).
#include "platform/windowing/Dialogs.h"

#include <span>

class DialogUnits;
// Makes a window and a widget for each of the template's controls, inside
// `dialog`'s widget, in template order: that order is the tab order, and a
// control with WS_GROUP starts a new radio group. Returns the first tab stop.
HWND BuildDialogControls(HWND dialog, const DialogTemplate& dialogTemplate, std::span<const DialogImage> images,
                         const DialogUnits& units);
