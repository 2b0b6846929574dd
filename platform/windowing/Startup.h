#pragma once
// The steps of the platform's start that come with the first windows. The
// window kinds report them as they are made; the start does what each step
// allows (Startup.cpp).
#include "platform/windowing/Windowing.h"

enum class StartupStep {
    MenuBarMade,  // a frame's menu bar, and the session-bus lookup it makes
    ViewMade,     // a view, which loads the GL driver next
};
void StartupStepDone(StartupStep step);

// The helper thread that fills Qt's font database at start goes by
// this name (in /proc and debuggers).
inline constexpr char kFontFillThreadName[] = "font fill";
