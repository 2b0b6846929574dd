#pragma once
// The program in-process on a private X server, for tests.
#include "app/GyrolithApp.h"
#include "app/MainFrame.h"
#include "scene/GyrolithDoc.h"
#include "view/GyrolithView.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;
class QTimer;

namespace testing_support {

// A private Xvfb picked with -displayfd, so that runs can go side by side;
// DISPLAY names it once it is up.
bool StartPrivateXServer();
void StopPrivateXServer();

// Starts the program as the executable does, up to the message loop, with
// the given arguments after the program name. Returns InitInstance's result.
BOOL StartProgram(std::vector<std::string> arguments = {});
// Closes the main frame the way the close box does and runs what follows,
// the profile written at exit included.
void CloseProgram();
CMainFrame* Frame();
CGyrolithDoc* Document();
CGyrolithView* View();
// Runs the event loop for about `ms` milliseconds.
void Pump(int ms = 0);
// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000);
// Waits until the view has painted at least once after start-up.
bool WaitForFirstFrame();
// The view's back buffer after the last frame, as RGB rows from the bottom.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[size_t((y * width + x) * 3)]; }
};
Pixels ReadFrame();
// While it lives, answers every message box that opens with its default
// button and keeps the boxes' texts.
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    std::vector<std::string> texts;

private:
    QTimer* timer_;
};
QWidget* ActiveModal();
// The test's private configuration directory ($XDG_CONFIG_HOME).
std::string ConfigDir();

}  // namespace testing_support
