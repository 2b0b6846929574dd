#pragma once
// Alt+F4 and Alt+Space where the display leaves them to the program, and
// the window's system menu (SystemKeys.cpp).
#include "platform/windowing/WindowSystem.h"

class QWidget;

// On Wayland, Alt+F4 closes the window with the keyboard and Alt+Space
// opens its system menu; on X11 they are the X window manager's.
void WatchSystemKeys(WindowSystem::State& system);
// The window's system menu, its items as its style and state allow.
void ShowSystemMenu(QWidget* window);
