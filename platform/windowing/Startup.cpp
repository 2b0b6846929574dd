// The platform's start: the display chosen and answering, Qt's
// application object, the watches on signals and modal windows, the idle
// hook, and the steps the start takes as the first windows are made.
#include "platform/windowing/Startup.h"

#include "platform/windowing/Accessibility.h"
#include "platform/windowing/AddressSpace.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/ModalActivation.h"
#include "platform/windowing/PlatformChoice.h"
#include "platform/windowing/SystemKeys.h"
#include "platform/windowing/TerminationSignals.h"
#include "platform/windowing/ToolkitLanguage.h"
#include "platform/windowing/ToolkitMessages.h"
#include "platform/windowing/ToolkitOptions.h"
#include "platform/windowing/WindowPlacement.h"
#include "platform/windowing/WindowSystemState.h"

#include <QAbstractEventDispatcher>
#include <QFontDatabase>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <csignal>
#include <exception>
#include <iostream>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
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
    // TRANSLATORS: %1 is the program's name, %2 says how far its address space is limited, or nothing.
    const std::string line = FillIn(Tr("%1: no thread can be made%2"), {programName, AddressSpaceNote()}) + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(1);
}

// The fewest files the program needs open at once. Its busiest moment, the
// file dialog over the view, takes 24 (26 on the sanitized build, whose
// checks make pipes of their own); twice that leaves room for a session
// bus, the accessibility bridge and an input method. With fewer Qt and
// the GL driver fail in ways that name other causes, or wait for good.
constexpr rlim_t kLeastOpenFiles = 64;

// Where the limit on open files is lower than that, it is raised as far as
// the hard limit lets it; the line for the user when even that is too low.
std::string TooFewFiles() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kLeastOpenFiles)
        return {};
    const rlim_t had = limit.rlim_cur;
    limit.rlim_cur = std::min(limit.rlim_max, kLeastOpenFiles);
    if (limit.rlim_cur > had)
        setrlimit(RLIMIT_NOFILE, &limit);
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= kLeastOpenFiles)
        return {};
    // TRANSLATORS: %1 is how many files may be open at once, %2 how many the program needs.
    return FillIn(Tr("too few files can be open at once: the limit is %1 (ulimit -n), and the program needs %2"),
                  {std::to_string(limit.rlim_cur), std::to_string(kLeastOpenFiles)});
}

// Qt takes any number for QT_SCALE_FACTOR, 0, "nan" and "inf" among them,
// and any above 0 for each screen in QT_SCREEN_SCALE_FACTORS ("1.5;2", or
// "HDMI-1=2;DP-1=1"), and then shows no window, or divides by nothing. A
// variable with a factor that is no finite number in this range is left
// out before Qt starts.
constexpr double kLeastScale = 1.0 / 16, kMostScale = 16;

bool UsableScale(const QString& text, bool zeroIgnored) {
    bool number = false;
    const double factor = text.toDouble(&number);
    // What Qt does not read as a factor, it ignores itself.
    if (!number || (zeroIgnored && !(factor > 0)))
        return true;
    return std::isfinite(factor) && factor >= kLeastScale && factor <= kMostScale;
}

void IgnoreUnusableScaleFactors(const std::string& programName) {
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        if (!qEnvironmentVariableIsSet(name))
            continue;
        const QByteArray text = qgetenv(name);
        bool usable = true;
        if (std::string_view(name) == "QT_SCALE_FACTOR")
            usable = UsableScale(QString::fromLocal8Bit(text), false);
        else
            for (const QString& screen : QString::fromLocal8Bit(text).split(';'))
                usable = usable && UsableScale(screen.section('=', -1), true);
        if (usable)
            continue;
        qunsetenv(name);
        // TRANSLATORS: %1 is the program's name, %2 the name of an environment variable, %3 its value.
        std::cerr << FillIn(Tr("%1: %2=%3 is ignored: a scale factor is a number from 0.0625 to 16"),
                            {programName, name, text.toStdString()})
                  << "\n";
    }
}

// Qt's X11 plugin takes -visual as a number, decimal, octal or hex, and
// makes every window with that visual; one the display does not have ends
// in a crash as the first window is made.
std::string UnusableVisual(const std::vector<std::string>& toolkit, const std::string& platform, DisplayProbe& probe) {
    const std::optional<std::string> visual = ToolkitOptionValue(toolkit, "visual");
    if (!visual || QString::fromStdString(platform).section(':', 0, 0).toLower() != QLatin1String("xcb"))
        return {};
    bool number = false;
    const unsigned id = QByteArray::fromStdString(*visual).toUInt(&number, 0);
    if (!number || probe.HasVisual(id))
        return {};  // no number: the platform takes none
    const std::string display =
        ToolkitOptionValue(toolkit, "display").value_or(qEnvironmentVariable("DISPLAY").toStdString());
    // TRANSLATORS: %1 is the name of an X display, as :0; %2 the number of a visual, as -visual gave it.
    return FillIn(Tr("no display: the X display \"%1\" has no visual %2 (-visual %2)"), {display, *visual});
}

// -qwindowgeometry, and on X11 -geometry, are the program's to apply: Qt
// would give the first window any size asked for, larger than any screen
// and than the display and the GL driver can take.
std::vector<std::string> TakeAskedGeometry(std::vector<std::string> toolkit, const std::string& platform,
                                           std::optional<AskedGeometry>& asked) {
    const bool x11 = QString::fromStdString(platform).section(':', 0, 0).toLower() == QLatin1String("xcb");
    const std::optional<std::string> text = x11 ? ToolkitOptionValue(toolkit, {"geometry", "qwindowgeometry"})
                                                : ToolkitOptionValue(toolkit, "qwindowgeometry");
    if (x11)
        toolkit = WithoutToolkitOption(toolkit, "geometry");
    toolkit = WithoutToolkitOption(toolkit, "qwindowgeometry");
    if (text)
        asked = ParseAskedGeometry(*text);
    return toolkit;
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
        error = Tr("no window system to start");
        return PlatformStart::NoDisplay;
    }
    if (system->app)
        return PlatformStart::Ready;
    // From here on a termination signal ends the program cleanly, however
    // far the start has come.
    CatchTerminationSignals(*system);
    // A closed stderr must not end the program before it has saved: what
    // it cannot say is lost, and nothing else.
    std::signal(SIGPIPE, SIG_IGN);
    if (error = TooFewFiles(); !error.empty())
        return PlatformStart::NoDisplay;
    ShareOneArenaUnderLimit();
    const std::string programName =
        argc > 0 ? QString::fromLocal8Bit(argv[0]).section('/', -1).toStdString() : std::string("gyrolith");
    IgnoreUnusableScaleFactors(programName);
    // Qt is given only its own options: it takes them out of the
    // list, and would take a file name that looks like one as well.
    ToolkitArguments split = SplitToolkitArguments(std::vector<std::string>(argv, argv + argc));
    // Qt aborts when it cannot reach its display or load its platform; ask
    // first, so that the user gets one clear line and an exit status
    // instead of a core dump.
    std::string platform;
    DisplayProbe probe(TerminationSignalPipe());
    if (!ChooseToolkitPlatform(split.toolkit, platform, error, probe))
        return probe.Ended() ? PlatformStart::Ended : PlatformStart::NoDisplay;
    if (error = UnusableVisual(split.toolkit, platform, probe); !error.empty())
        return PlatformStart::NoDisplay;
    // The platform chosen is the one Qt starts: -platform would
    // override it with the whole list asked for.
    qputenv("QT_QPA_PLATFORM", platform.c_str());
    // The application object keeps references to argc and argv: give it
    // copies that live as long as it does.
    system->arguments =
        TakeAskedGeometry(WithoutToolkitOption(split.toolkit, "platform"), platform, system->askedGeometry);
    system->argv.clear();
    for (std::string& argument : system->arguments)
        system->argv.push_back(argument.data());
    system->argv.push_back(nullptr);
    system->argc = int(system->arguments.size());
    HoldToolkitMessages(programName, platform);
    system->app = std::make_unique<QApplication>(system->argc, system->argv.data());
    // A platform with nothing to show windows on (a frame buffer that is
    // not there) would end the process at the first window.
    if (!QGuiApplication::primaryScreen())
        // TRANSLATORS: follows "the platform "xcb"".
        EndFailedStart(Tr("has no screen"));
    PassToolkitMessages(*system);
    TranslateToolkit();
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
    KeepWindowsOnScreens(*system);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, system->app.get(),
                     [system] {
                         if (!system->idleHandler || system->inIdle)
                             return;
                         system->inIdle = true;
                         // Nothing may unwind through Qt's event loop.
                         try {
                             system->idleHandler();
                         } catch (const std::exception& failure) {
                             std::cerr << FillIn(Tr("idle processing failed: %1"), {failure.what()}) << "\n";
                         } catch (...) {
                             std::cerr << Tr("idle processing failed") << "\n";
                         }
                         system->inIdle = false;
                     });
    return PlatformStart::Ready;
}
