#pragma once
// Window timers: SetTimer, KillTimer and PeekMessage are in Windowing.h;
// these are the layer's own steps of them.
#include "platform/windowing/Windowing.h"

// Delivers a posted timer tick to its window, if it still stands.
void DeliverTimerTick(HWND hwnd, UINT_PTR id);
// Drops the window's timers.
void KillWindowTimers(HWND hwnd);
