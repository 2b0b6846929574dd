#pragma once
#include "platform/windowing/WinTypes.h"

class QWidget;

// Gives a modal window the frame its style asks for: caption, system menu
// and close box; minimize and maximize only where the style has them.
void ApplyModalFrame(QWidget* window, DWORD style);
