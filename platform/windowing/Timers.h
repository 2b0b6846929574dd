#pragma once
// Window timers (Timers.cpp).
#include "platform/windowing/Windowing.h"

// Timers: at most one tick pending per timer; a tick removed with
// PeekMessage restarts the timer's period.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);

// For the layer itself:
// Delivers a posted timer tick to its window, if it still stands.
void DeliverTimerTick(HWND hwnd, UINT_PTR id);
// Drops the window's timers.
void KillWindowTimers(HWND hwnd);
