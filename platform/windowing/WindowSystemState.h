#pragma once
// What the live window system holds. Only the windowing layer sees it.
#include "platform/windowing/CallObserver.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/MenuObjects.h"
#include "platform/windowing/PaletteModel.h"
#include "platform/windowing/ScreenFit.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/TimerSchedule.h"
#include "platform/windowing/WindowSystem.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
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
    // Fills Qt's font database at start (Startup.cpp); joined
    // before the application object goes.
    std::thread fontFill;
    // The main window's size and corner from the command line (-geometry,
    // -qwindowgeometry), taken from Qt so that they are kept on the screens;
    // given to the first frame shown.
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
        bool closing = false;    // winding down: the steps run
        bool stepDue = false;    // the next step waits for the loop's next turn
        bool requested = false;  // a signal asked the program to end
        // On Wayland, the wait for the compositor to answer the frames the
        // windows presented, before any goes (TerminationSignals.cpp).
        std::unique_ptr<QObject> frameAnswers;
        std::vector<std::pair<int, struct sigaction>> previous;
    } termination;
    // Raises and activates each modal window as it is shown.
    std::unique_ptr<QObject> modalActivation;
    // Alt+F4 and Alt+Space where the display leaves them to the program.
    std::unique_ptr<QObject> systemKeys;
    // Moves windows off a screen that goes away (WindowPlacement.cpp).
    std::unique_ptr<QObject> screenWatch;
    // Qt's own catalogue for the program's language, a child of the
    // application object, and whether that object ran right to left before
    // any catalogue was read: it was started with -reverse, which it takes
    // out of the arguments (ToolkitLanguage.cpp).
    struct QtLanguage {
        QPointer<QTranslator> installed;
        bool directionRead = false;
        bool reversed = false;
    } qtLanguage;
    // What the program keeps when the display connection breaks, and the
    // pipe through which a Qt thread that sees it break wakes the
    // program's thread to do it (ToolkitMessages.cpp).
    struct DisplayLostWatch {
        std::function<void()> handler;
        int pipe[2] = {-1, -1};
        std::unique_ptr<QObject> notifier;
    } displayLost;
};

// The live window system's state, or null when none lives (WindowSystem.cpp).
WindowSystem::State* LiveWindowSystem();
