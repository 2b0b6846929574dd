#pragma once
// The program in-process on a private X server, for tests.
#include "app/GyrolithApp.h"
#include "app/MainFrame.h"
#include "scene/GyrolithDoc.h"
#include "view/GyrolithView.h"

#include "platform/windowing/Dialogs.h"

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace testing_support {

// A private Xvfb picked with -displayfd, so that runs can go side by side;
// DISPLAY names it once it is up.
bool StartPrivateXServer();
void StopPrivateXServer();

// Makes the platform for this test (Qt, windows, OpenGL), as the
// executable's entry point does; StartProgram makes it when none lives.
// Tests that set the platform up before the program starts (another
// display, a palette-indexed screen) call it first.
bool StartPlatform();
// Starts the program as the executable does, up to the message loop, with
// the given arguments after the program name. Returns InitInstance's result.
BOOL StartProgram(std::vector<std::string> arguments = {});
enum class AfterClose { EndPlatform, KeepPlatform };
// Closes the main frame the way the close box does and runs what follows,
// the profile written at exit included; then ends the platform, unless the
// test wants to look at what the close left behind first.
void CloseProgram(AfterClose after = AfterClose::EndPlatform);
// Destroys the platform and everything it holds.
void EndPlatform();
// What the platform did, in order, while tracing is on (also across a
// platform's end and the next one's start).
void SetCallTracing(bool on);
std::vector<std::string> TakeCallTrace();
CMainFrame* Frame();
CGyrolithDoc* Document();
CGyrolithView* View();
// Runs the event loop for about `ms` milliseconds.
void Pump(int ms = 0);
// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000);
// Waits until the view has presented a frame after start-up that lights
// pixels (a black view is no first frame).
bool WaitForFirstFrame();
// The view's back buffer after the last frame, as RGB rows from the bottom.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[size_t((y * width + x) * 3)]; }
};
Pixels ReadFrame();
// How many pixels have some colour in them.
int LitPixels(const Pixels& pixels);
// While it lives, answers every message box that opens with its default
// button and keeps the boxes' texts.
// It may be made before the platform starts and outlive it.
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    std::vector<std::string> texts;
};
QWidget* ActiveModal();
// Whether a control of a dialog's template shows a picture (an icon or a bitmap).
bool IsPicture(const DialogControl& control);
// The widget that shows a control of the dialog's template: by its id, or,
// for a control without one, by its text (a label's, a group box's title),
// a picture by its image; null where none does.
QWidget* ControlWidget(QDialog* dialog, const DialogControl& control);
// The test's private configuration directory ($XDG_CONFIG_HOME).
std::string ConfigDir();

}  // namespace testing_support
