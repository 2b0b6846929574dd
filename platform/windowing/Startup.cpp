// The platform's start: the display chosen and answering, Qt's
// application object, the watches on signals and modal windows, the idle
// hook, and the steps the start takes as the first windows are made.
#include "platform/windowing/Startup.h"

#include "platform/windowing/Accessibility.h"
#include "platform/windowing/AddressSpace.h"
#include "platform/windowing/ModalActivation.h"
#include "platform/windowing/PlatformChoice.h"
#include "platform/windowing/SystemKeys.h"
#include "platform/windowing/TerminationSignals.h"
#include "platform/windowing/ToolkitMessages.h"
#include "platform/windowing/ToolkitOptions.h"
#include "platform/windowing/WindowSystemState.h"

#include <QAbstractEventDispatcher>
#include <QFontDatabase>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <iostream>
#include <malloc.h>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace {

// Reading fontconfig's configuration and caches into Qt's font
// database is a good part of a start, and the first window to show waits for
// it. A thread of its own fills it while the view loads the GL driver; the
// database is thread-safe, and whoever asks it first waits for the fill.
// Nothing of ours runs there.
void FillFontDatabaseAside(WindowSystem::State& system) {
    if (system.fontFill.joinable())
        return;
    try {
        system.fontFill = std::thread([] {
            pthread_setname_np(pthread_self(), kFontFillThreadName);
            QFontDatabase::families();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the database fills when first asked.
    }
}

// Under a limit on the address space (ulimit -v, prlimit --as) two ways the
// C library and Qt have with threads would use it up or stop the
// program. Each thread that allocates gets an arena of its own, 64 MiB of
// address space reserved at once, which leaves too little for the GL driver
// or a thread's stack. And Qt's raster engine splits a wide fill
// among the threads of its global pool, made as the fills need them, and
// waits for every part: a thread that cannot be made takes its part with it,
// and the paint waits for good. So, with a limit, one arena serves every
// thread, and the pool keeps one thread for good, made at start while there
// is room; the fills queue for it.
void ShareOneArenaUnderLimit() {
    if (AddressSpaceLimited())
        mallopt(M_ARENA_MAX, 1);
}

void KeepOnePoolThreadUnderLimit(const std::string& programName) {
    if (!AddressSpaceLimited())
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    QSemaphore ran;
    WatchThreadStart();
    pool->start([&ran] { ran.release(); });
    if (!ThreadStartFailed()) {
        ran.acquire();
        return;
    }
    // The pool holds the task it could not run, and would wait for it when
    // the program ends: nothing is open yet, so end here.
    const std::string line = programName + ": no thread can be made" + AddressSpaceNote() + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(1);
}

}  // namespace

void StartupStepDone(StartupStep step) {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system || !system->app)
        return;
    switch (step) {
    case StartupStep::MenuBarMade:
    case StartupStep::ViewMade:
        // Not before the frame's menu bar is made: where no session bus
        // runs, the menu bar's look for a global menu makes the D-Bus library
        // fork to start one, and the child inherits every lock as it stood.
        // The C library's allocator takes its locks across a fork, the
        // sanitizers' does not: a fill in the middle of an allocation would
        // leave the child stuck in its first one, and the program waiting for
        // the child for good. A view, which loads the GL driver next, starts
        // the fill where no menu bar came first.
        FillFontDatabaseAside(*system);
        break;
    }
}

PlatformStart InitPlatform(int& argc, char** argv, std::string& error) {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system) {
        error = "no window system to start";
        return PlatformStart::NoDisplay;
    }
    if (system->app)
        return PlatformStart::Ready;
    ShareOneArenaUnderLimit();
    // Qt is given only its own options: it takes them out of the
    // list, and would take a file name that looks like one as well.
    ToolkitArguments split = SplitToolkitArguments(std::vector<std::string>(argv, argv + argc));
    // Qt aborts when it cannot reach its display or load its platform; ask
    // first, so that the user gets one clear line and an exit status
    // instead of a core dump.
    std::string platform;
    DisplayProbe probe;
    if (!ChooseToolkitPlatform(split.toolkit, platform, error, probe))
        return PlatformStart::NoDisplay;
    // The platform chosen is the one Qt starts: -platform would
    // override it with the whole list asked for.
    qputenv("QT_QPA_PLATFORM", platform.c_str());
    // The application object keeps references to argc and argv: give it
    // copies that live as long as it does.
    system->arguments = WithoutToolkitOption(split.toolkit, "platform");
    system->argv.clear();
    for (std::string& argument : system->arguments)
        system->argv.push_back(argument.data());
    system->argv.push_back(nullptr);
    system->argc = int(system->arguments.size());
    const std::string programName =
        argc > 0 ? QString::fromLocal8Bit(argv[0]).section('/', -1).toStdString() : std::string("gyrolith");
    HoldToolkitMessages(programName, platform);
    system->app = std::make_unique<QApplication>(system->argc, system->argv.data());
    // A platform with nothing to show windows on (a frame buffer that is
    // not there) would end the process at the first window.
    if (!QGuiApplication::primaryScreen())
        EndFailedStart("has no screen");
    PassToolkitMessages(*system);
    InstallAccessibleRoles();
    KeepOnePoolThreadUnderLimit(programName);
    // The compositor finds the icon and name in the desktop entry named as
    // the executable; Wayland has no other way to set a window's icon.
    if (argc > 0)
        QGuiApplication::setDesktopFileName(QString::fromStdString(programName));
    QApplication::setQuitOnLastWindowClosed(false);
    WatchTerminationSignals(*system);
    ActivateModalWindows(*system);
    WatchSystemKeys(*system);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, system->app.get(),
                     [system] {
                         if (!system->idleHandler || system->inIdle)
                             return;
                         system->inIdle = true;
                         // Nothing may unwind through Qt's event loop.
                         try {
                             system->idleHandler();
                         } catch (const std::exception& failure) {
                             std::cerr << "idle processing failed: " << failure.what() << "\n";
                         } catch (...) {
                             std::cerr << "idle processing failed\n";
                         }
                         system->inIdle = false;
                     });
    return PlatformStart::Ready;
}
