#pragma once
// What assistive technologies (screen readers, over AT-SPI) are told beyond
// what Qt tells them by itself.
#include "platform/windowing/WinTypes.h"

// NotifyWinEvent's events and objects: a window's accessible name or
// description changed.
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
constexpr DWORD EVENT_OBJECT_DESCRIPTIONCHANGE = 0x800D;
constexpr LONG OBJID_CLIENT = -4;
constexpr LONG CHILDID_SELF = 0;

// The window's name or description (SetWindowText, SetWindowDescription)
// changed through something the user did, and a screen reader is to say so
// at once, wherever the keyboard is. The first notice of a window, and one
// whose text is what was said last, says nothing; a name that changed is
// said, else a description that did. A window that takes the keyboard is
// read by its new name anyway: its change is not said again. While a modal
// window is up or no window of the program's has the keyboard, the change
// waits for the keyboard to come back.
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

// The name a screen reader gives the window, where it is not its text (a
// tool bar's, whose text is its floating caption).
BOOL SetWindowAccessibleName(HWND hwnd, LPCSTR name);

// Gives views their role (an animation) and the announcer its own, and
// watches what screen readers are told has the keyboard; once, when the
// application object is made.
void InstallAccessibleRoles();
