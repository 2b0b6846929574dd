#pragma once
#include "platform/windowing/Windowing.h"

// Message boxes; a null caption shows "Error", as the system does.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
