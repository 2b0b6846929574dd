/*
 * Runs the whole program inside a test process and lets tests watch it. A private X server comes
 * first, then the platform, then the program's own start through theApp; closing goes the other
 * way. The platform, the call trace and the message box watchers are globals shared by these
 * functions, so one program runs at a time. Tests drive events themselves with Pump and PumpUntil,
 * and read results from the call trace, the watchers' texts and the pixels of the last frame.
 */
#include "TestSupport.h"

#include "PrivateXvfb.h"

#include "OpenGLProbe.h"
#include "WindowingProbe.h"
#include "platform/framework/Platform.h"
#include "platform/opengl/Contexts.h"
#include "platform/opengl/OpenGL.h"
#include "platform/windowing/CallObserver.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/Windows.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace testing_support {

namespace {
std::optional<PrivateXvfb> g_xvfb;
char g_arg0[] = "gyrolith";
char* g_argv[] = {g_arg0, nullptr};

// Records the calls the platform reports while tracing is on.
class CallTrace : public CallObserver {
public:
    // Copies the text, since the view need not outlive the call.
    void OnCall(std::string_view call) override { calls.emplace_back(call); }
    std::vector<std::string> calls;
};
CallTrace g_trace;
// Kept apart from the observer, so that tracing can be asked for before a platform exists;
// StartPlatform acts on it.
bool g_tracing = false;

// Not owned: watchers enter themselves when constructed and leave when destroyed.
std::vector<MessageBoxWatcher*> g_watchers;

// The test's platform, and what serves the message box watchers on it.
std::unique_ptr<Platform> g_platform;

// Called by the timer from StartPlatform, which also fires inside a modal box's own event loop, so
// a start that waits on a box can continue. Without a watcher, boxes stay open.
void AnswerMessageBoxes() {
    if (g_watchers.empty())
        return;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            // The text is taken before the click, as the click closes the box.
            for (MessageBoxWatcher* watcher : g_watchers)
                watcher->texts.push_back(box->text().toStdString());
            if (QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0))
                button->click();
        }
}
}  // namespace

bool StartPrivateXServer() {
    g_xvfb = StartPrivateXvfb({"-noreset"});
    if (!g_xvfb)
        return false;
    // Must precede StartPlatform, as Qt reads DISPLAY when its application object is made.
    setenv("DISPLAY", g_xvfb->display.c_str(), 1);
    return true;
}

void StopPrivateXServer() {
    // Empties the global before stopping the server, so a second call does nothing.
    if (g_xvfb)
        StopPrivateXvfb(*std::exchange(g_xvfb, std::nullopt));
}

bool StartPlatform() {
    if (g_platform)
        return true;
    g_platform = std::make_unique<Platform>();
    std::string error;
    int argc = 1;
    if (g_platform->Start(argc, g_argv, error) != PlatformStart::Ready) {
        std::fprintf(stderr, "platform: %s\n", error.c_str());
        // A platform that failed to start is dropped, so a set g_platform means a ready one and
        // the next call tries afresh.
        g_platform.reset();
        return false;
    }
    if (g_tracing)
        SetCallObserver(&g_trace);
    // Parented to the application object: it goes with the platform.
    auto* answerer = new QTimer(qApp);
    QObject::connect(answerer, &QTimer::timeout, &AnswerMessageBoxes);
    answerer->start(20);
    return true;
}

void EndPlatform() { g_platform.reset(); }

BOOL StartProgram(std::vector<std::string> arguments) {
    if (!StartPlatform())
        return FALSE;
    arguments.insert(arguments.begin(), "gyrolith");
    theApp.SetCommandLine(arguments);
    theApp.InitApplication();
    const BOOL started = theApp.InitInstance();
    // Undoes a failed start, window first, but leaves the platform running.
    if (!started) {
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        theApp.ExitInstance();
        theApp.CloseAllDocTemplates();
    }
    return started;
}

void CloseProgram(AfterClose after) {
    if (g_platform) {
        if (theApp.m_pMainWnd) {
            ::SendMessage(theApp.m_pMainWnd->m_hWnd, WM_CLOSE);
            // Lets events posted by the closing run before ExitInstance.
            Pump(10);
        }
        theApp.ExitInstance();
    }
    theApp.CloseAllDocTemplates();
    // theApp outlives each program run, so the show command is put back for the next start.
    theApp.m_nCmdShow = SW_SHOWNORMAL;
    if (after == AfterClose::EndPlatform)
        EndPlatform();
}

// Switching either way discards the recorded calls, so take the trace before turning tracing off.
void SetCallTracing(bool on) {
    g_tracing = on;
    g_trace.calls.clear();
    if (g_platform)
        SetCallObserver(on ? &g_trace : nullptr);
}

std::vector<std::string> TakeCallTrace() { return std::exchange(g_trace.calls, {}); }

CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

CGyrolithView* View() {
    CMainFrame* frame = Frame();
    return frame ? dynamic_cast<CGyrolithView*>(frame->GetActiveView()) : nullptr;
}

CGyrolithDoc* Document() {
    CGyrolithView* view = View();
    return view ? view->GetDocument() : nullptr;
}

// Runs at least one round, even for 0 ms, and returns at once when there is no application.
void Pump(int ms) {
    if (!qApp)
        return;
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < ms);
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        Pump(0);
    // Asks once more, so a condition met in the last round before the time ran out still counts.
    // The condition must therefore bear repeated calls.
    return done();
}

// A presented frame is not enough: the spin angle must have left 2.1f and the frame must hold a
// lit pixel. The comma expression pumps another 50 ms only after success and leaves the result
// true.
bool WaitForFirstFrame() {
    return PumpUntil([] {
               return FramesPresented() > 0 && View() && View()->m_renderer.m_fSpinAngle != 2.1f &&
                      LitPixels(ReadFrame()) > 0;
           }) &&
           (Pump(50), true);
}

Pixels ReadFrame() {
    // The last frame drawn: Mesa keeps the back buffer after presenting it.
    Pixels pixels;
    CGyrolithView* view = View();
    // Without a view or a current context the result is empty, which LitPixels counts as 0.
    if (!view || !wglGetCurrentContext())
        return pixels;
    RECT rc;
    GetClientRect(view->m_hWnd, &rc);
    pixels.width = rc.right;
    pixels.height = rc.bottom;
    pixels.rgb.resize(size_t(pixels.width * pixels.height * 3));
    GLint readBuffer;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    // By default rows are padded to 4 bytes: at a width of 5, each 15-byte row would take 16 and
    // overrun the buffer, which has 3 bytes per pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.rgb.data());
    glReadBuffer(GLenum(readBuffer));
    return pixels;
}

int LitPixels(const Pixels& pixels) {
    int lit = 0;
    // A pixel is lit when at least one channel is not zero: the bytes 0 0 0 0 9 0 give 1.
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3)
        lit += pixels.rgb[i] || pixels.rgb[i + 1] || pixels.rgb[i + 2];
    return lit;
}

QWidget* ActiveModal() { return QApplication::activeModalWidget(); }

MessageBoxWatcher::MessageBoxWatcher() { g_watchers.push_back(this); }

MessageBoxWatcher::~MessageBoxWatcher() { std::erase(g_watchers, this); }

std::string ConfigDir() {
    const char* dir = std::getenv("XDG_CONFIG_HOME");
    return dir ? dir : "";
}

bool IsPicture(const DialogControl& control) {
    return control.kind == DialogControlKind::Icon || control.kind == DialogControlKind::Bitmap;
}

QWidget* ControlWidget(QDialog* dialog, const DialogControl& control) {
    // The id decides when it finds a window. Otherwise the first child with fitting content is
    // taken: a label with a pixmap for pictures, else a label or group box with the same text.
    // Pictures found this way are not told apart.
    if (control.id >= 0)
        if (HWND item = GetDlgItem(WindowFromWidget(dialog), control.id))
            return GetWindowWidget(item);
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(child);
        auto* box = qobject_cast<QGroupBox*>(child);
        if ((IsPicture(control) && label && !label->pixmap().isNull()) ||
            (!IsPicture(control) && label && label->pixmap().isNull() && label->text() == text) ||
            (box && box->title() == text))
            return child;
    }
    return nullptr;
}

}  // namespace testing_support
