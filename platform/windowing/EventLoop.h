#pragma once
// The event loop: whether the platform runs, the loop itself and its end,
// and what runs when it is about to wait (EventLoop.cpp).
#include "platform/windowing/Windowing.h"

#include <functional>

BOOL IsPlatformReady();
int RunMessageLoop();
void PostQuitMessage(int exitCode);
// Runs once each time the event loop is about to wait for events.
void SetIdleHandler(std::function<void()> handler);
