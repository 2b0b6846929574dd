#pragma once
// Menus built from a menu resource, and accelerator tables.
#include "platform/windowing/WinTypes.h"

#include <span>
#include <string>

struct MenuItemTemplate {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    UINT id = 0;
    const char* text = "";
    std::span<const MenuItemTemplate> items = {};
};

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

HMENU CreateMenuFromTemplate(std::span<const MenuItemTemplate> bar);
BOOL DestroyMenu(HMENU menu);
// Puts the menu on the frame's menu bar; the frame owns it from then on.
BOOL SetMenu(HWND frame, HMENU menu);
HMENU GetMenu(HWND frame);
int GetMenuItemCount(HMENU menu);
// The command id at a position: 0 for a separator, UINT(-1) for a popup.
UINT GetMenuItemID(HMENU menu, int position);
UINT CheckMenuItem(HMENU menu, UINT id, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT id, UINT flags);

HACCEL CreateAcceleratorTable(std::span<const ACCEL> entries);
BOOL DestroyAcceleratorTable(HACCEL table);
// Binds the table to a frame: its keys become WM_COMMAND messages to the
// frame whether the focus is on the frame or on one of its children.
BOOL SetWindowAccelerators(HWND frame, HACCEL table);

// For a window kind with a menu bar: the menu's items on the bar, each
// sending its command to `frame`.
class QMenuBar;
void AddMenuBarItems(QMenuBar* bar, HMENU menu, HWND frame);
