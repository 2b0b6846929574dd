#pragma once
// Messages: SendMessage, PostMessage and DefWindowProc are in Windowing.h;
// this is the layer's own step of it.
#include "platform/windowing/Windowing.h"

// Sends WM_SIZE when the window's client size is not the one it last heard.
void SendSizeMessage(HWND hwnd);
