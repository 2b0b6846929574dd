#pragma once
// The platform's start (Startup.cpp): Qt's application object made on the
// display chosen, and the steps of the start that come with the first
// windows, which the window kinds report as they are made.
#include "platform/windowing/Windowing.h"

#include <string>

// Platform start and message loop. InitPlatform makes Qt's
// application object inside the live WindowSystem (WindowSystem.h), with
// Qt's part of the command line.
enum class PlatformStart { Ready, NoDisplay };
PlatformStart InitPlatform(int& argc, char** argv, std::string& error);

enum class StartupStep {
    MenuBarMade,  // a frame's menu bar, and the session-bus lookup it makes
    ViewMade,     // a view, which loads the GL driver next
};
void StartupStepDone(StartupStep step);

// The helper thread that fills Qt's font database at start goes by
// this name (in /proc and debuggers).
inline constexpr char kFontFillThreadName[] = "font fill";
