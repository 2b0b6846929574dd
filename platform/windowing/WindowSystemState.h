#pragma once
// What the live window system holds. Only the windowing layer sees it.
#include "platform/windowing/CallObserver.h"
#include "platform/windowing/MenuObjects.h"
#include "platform/windowing/PaletteModel.h"
#include "platform/windowing/ScreenFit.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/TimerSchedule.h"
#include "platform/windowing/WindowRecord.h"
#include "platform/windowing/WindowSystem.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct WindowSystem::State {
    // The application object keeps references to these: they live as long
    // as it does.
    int argc = 0;
    std::vector<std::string> arguments;
    std::vector<char*> argv;
    std::unique_ptr<QApplication> app;
    // Fills the toolkit's font database at start (Startup.cpp); joined
    // before the application object goes.
    std::thread fontFill;
    // The main window's size and corner from the command line (-geometry,
    // -qwindowgeometry), taken from the toolkit so that they are kept on the
    // screens; given to the first frame shown.
    std::optional<AskedGeometry> askedGeometry;

    HandleTable windows;
    MenuTables menuTables;
    TimerSchedule timers;
    // Wakes the event loop when the earliest timer runs out.
    std::unique_ptr<QTimer> timerWakeup;
    PaletteModel palettes;
    CallObserver* observer = nullptr;
    SurfaceClient* surfaceClient = nullptr;  // the OpenGL layer, while it lives

    std::function<void()> idleHandler;
    bool inIdle = false;
    bool loopRunning = false;
    bool quitPending = false;
    int quitCode = 0;

    // Termination signals reach the event loop through this pipe; the
    // handlers the process had before are put back when the system goes.
    struct TerminationWatch {
        int pipe[2] = {-1, -1};
        std::unique_ptr<QObject> notifier;
        bool closing = false;
        bool requested = false;  // a signal asked the program to end
        std::vector<std::pair<int, struct sigaction>> previous;
    } termination;
    // Raises and activates each modal window as it is shown.
    std::unique_ptr<QObject> modalActivation;
    // Alt+F4 and Alt+Space where the display leaves them to the program.
    std::unique_ptr<QObject> systemKeys;
    // Moves windows off a screen that goes away (WindowPlacement.cpp).
    std::unique_ptr<QObject> screenWatch;
    // What the program keeps when the display connection breaks, and the
    // pipe through which a toolkit thread that sees it break wakes the
    // program's thread to do it (ToolkitMessages.cpp).
    struct DisplayLostWatch {
        std::function<void()> handler;
        int pipe[2] = {-1, -1};
        std::unique_ptr<QObject> notifier;
    } displayLost;
};

// The live window system's state, or null when none lives.
WindowSystem::State* LiveWindowSystem();

// Puts a top-level window where the command line asked, kept on the
// screens present as a placement from the profile is (WindowPlacement.cpp).
void PlaceAsAsked(QWidget* window, const AskedGeometry& asked);
// From now on a window on a screen that goes away moves onto the nearest
// screen left.
void KeepWindowsOnScreens(WindowSystem::State& system);

// Catches SIGTERM, SIGINT and SIGHUP from here on: each is noted and kept
// in a pipe (TerminationSignalPipe) for the event loop to come.
void CatchTerminationSignals(WindowSystem::State& system);
// Once the application object is made: they close the program from its
// event loop.
void WatchTerminationSignals(WindowSystem::State& system);
// The pipe's reading end, readable once a signal came; -1 without one. For
// a step of the start that waits, so that it can stop waiting.
int TerminationSignalPipe();
// Puts the signal handlers back and closes the pipe.
void StopWatchingTerminationSignals(WindowSystem::State& system);
// Every modal window takes activation when it is shown.
void ActivateModalWindows(WindowSystem::State& system);
// On Wayland, Alt+F4 closes the window with the keyboard and Alt+Space
// opens its system menu (SystemKeys.cpp); on X11 they are the manager's.
void WatchSystemKeys(WindowSystem::State& system);

// The toolkit's messages (ToolkitMessages.cpp): held back from here on, and
// a fatal one ends the process with one line for the user naming the
// program and the platform that did not start.
void HoldToolkitMessages(const std::string& programName, const std::string& platform);
// Ends a start that is held with that line, saying what became of the
// platform ("has no screen"), and status 1.
[[noreturn]] void EndFailedStart(const std::string& what);
// Once the application object is made: the held messages go out, and from
// now on every message passes, and one given while the display connection
// is broken runs the display-lost handler first.
void PassToolkitMessages(WindowSystem::State& system);
// The handler the process had before is back; the display is no longer watched.
void StopWatchingToolkitMessages(WindowSystem::State& system);
