#pragma once
// Which of the toolkit's platforms to start on, decided before the toolkit
// starts: it ends the process when it cannot reach its display.
#include <string>

// The value QT_QPA_PLATFORM should hold for a platform that answers: the
// user's own choice when one is set (the first entry of a list that answers),
// else Wayland where WAYLAND_DISPLAY names a compositor that answers and the
// toolkit's Wayland plugin is installed, else X11. False, with one line for
// the user in `error`, when nothing answers.
bool ChooseToolkitPlatform(std::string& platform, std::string& error);
