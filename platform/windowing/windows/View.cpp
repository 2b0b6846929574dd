// The view's native surface and its container, its hooks, and the steps
// its schedule answers with.
#include "platform/windowing/windows/View.h"

#include "platform/windowing/Compositing.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/Paint.h"
#include "platform/windowing/Startup.h"
#include "platform/windowing/Surfaces.h"

#include <QApplication>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMainWindow>

#include <algorithm>
#include <chrono>

using Event = SurfaceSchedule::Event;
using Step = SurfaceSchedule::Step;

namespace {

SurfaceSchedule::Millis Now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SurfaceSchedule::Facts FactsOf(const WindowRecord& record, const ViewPart& view) {
    QWindow* top = record.widget ? record.widget->window()->windowHandle() : nullptr;
    return {view.surface && view.surface->isVisible(), view.surface && view.surface->isExposed(),
            top && top->isExposed(), record.updatePending};
}

class SurfaceWindow : public QWindow {
public:
    explicit SurfaceWindow(HWND hwnd) : hwnd_(hwnd) { setSurfaceType(QSurface::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent*) override {
        NoteCall("expose");
        NoteSurfaceEvent(hwnd_, isExposed() ? Event::Exposed : Event::Unexposed);
    }
    void resizeEvent(QResizeEvent*) override {
        if (RecordOf(hwnd_))
            SendSizeMessage(hwnd_);
    }
    void hideEvent(QHideEvent* event) override {
        QWindow::hideEvent(event);
        NoteSurfaceEvent(hwnd_, Event::Hidden);
    }
    // The view's keyboard focus is its container's (see ContainerWatch);
    // the surface gives the keyboard back to the frame's window when the
    // display hands it over all the same: Qt activates a native
    // window that is clicked, an X server without a window manager sends
    // keys to the window under the pointer, a tool may focus the window.
    // Later, once the container no longer clears the focus for the surface.
    void focusInEvent(QFocusEvent*) override {
        QTimer::singleShot(0, this, [this] {
            if (QGuiApplication::focusWindow() == this)
                FocusView();
        });
    }
    // Keys that reach the surface belong to the frame's widgets: the one
    // with the focus, else the view's container, where Tab, Alt and the
    // menu bar's keys work as in any other control. Shortcuts have had
    // their turn.
    bool event(QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return QWindow::event(event);
        QWidget* container = FocusView();
        if (!container)
            return QWindow::event(event);
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == container->window() ? focus : container;
        auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(target, &copy);
        event->setAccepted(copy.isAccepted());
        return true;
    }
    void mousePressEvent(QMouseEvent*) override { FocusView(Qt::MouseFocusReason); }

private:
    // The view's container takes the focus: from wherever it is for a click,
    // else unless one of the frame's widgets has it. Returns the container.
    QWidget* FocusView(Qt::FocusReason reason = Qt::OtherFocusReason) {
        WindowRecord* record = RecordOf(hwnd_);
        QWidget* container = record ? record->widget.data() : nullptr;
        QWidget* focus = QApplication::focusWidget();
        if (container && (reason == Qt::MouseFocusReason || !focus || focus->window() != container->window()))
            container->setFocus(reason);
        return container;
    }

    HWND hwnd_;
};

// The container resizes its native window as it is resized itself; the
// surface hears of the new size only once the display server has answered.
//
// The view's focus is the container's: Qt would hand the keyboard
// on to the native surface whenever the container takes the focus, on X11
// through the display server, a moment later. Keys typed meanwhile moved
// the focus on (Tab to the tool bar), and the surface's late arrival took
// it from there; and with the keys in the surface, none of the frame's
// widgets heard them. The keyboard stays with the frame's own window.
class ContainerWatch : public QObject {
public:
    ContainerWatch(HWND hwnd, QWidget* container) : hwnd_(hwnd) { container->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            NoteSurfaceEvent(hwnd_, Event::SizeGiven);
        if (event->type() == QEvent::FocusIn)
            return true;  // the container's own handling asks for the surface's activation
        return QObject::eventFilter(watched, event);
    }

private:
    HWND hwnd_;
};

void ArmWakeup(ViewPart& view) {
    if (const std::optional<SurfaceSchedule::Millis> end = view.schedule.WaitEnd())
        view.wakeup.start(int(std::max<SurfaceSchedule::Millis>(*end - Now(), 0)));
}

}  // namespace

void ViewPart::Create(WindowRecord& record, const WindowCreateParams&, QWidget* parentWidget) {
    StartupStepDone(StartupStep::ViewMade);
    const HWND hwnd = record.handle;
    wakeup.setSingleShot(true);
    wakeup.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wakeup, &QTimer::timeout, [hwnd] { NoteSurfaceEvent(hwnd, Event::WaitOver); });

    auto* window = new SurfaceWindow(hwnd);
    window->setFlag(Qt::WindowDoesNotAcceptFocus);
    QWidget* container = QWidget::createWindowContainer(window, parentWidget);
    container->setFocusPolicy(Qt::StrongFocus);
    container->setMinimumSize(1, 1);
    // On X11 the native window hides whatever the frame paints under it:
    // leaving that part alone spares the frame's first paint and each resize
    // most of their work. A Wayland compositor may show the frame's buffer
    // there until the view's surface has caught up with a resize, so there
    // the frame keeps painting its background.
    if (!ToolkitOnWayland())
        container->setAttribute(Qt::WA_OpaquePaintEvent);
    containerWatch = std::make_unique<ContainerWatch>(hwnd, container);
    surface = window;
    record.widget = container;
    if (WindowRecord* parent = RecordOf(record.parent))
        parent->part->TakeClient(*parent, record);
}

void ViewPart::Going(WindowRecord& record) { NoteSurfaceEvent(record.handle, Event::Going); }

void ViewPart::Invalidated(WindowRecord& record) { NoteSurfaceEvent(record.handle, Event::PaintAsked); }

bool ViewPart::MayPaint(WindowRecord& record) { return schedule.MayPaint(Now(), FactsOf(record, *this)); }

void ViewPart::PaintDue(WindowRecord& record) { NoteSurfaceEvent(record.handle, Event::DrawDue); }

void ViewPart::Painted(WindowRecord& record) { NoteSurfaceEvent(record.handle, Event::Painted); }

void ViewPart::TickDue(WindowRecord& record) { NoteSurfaceEvent(record.handle, Event::DrawDue); }

// Views redraw whole when their size changes, as a window class with
// horizontal and vertical redraw does: the new size is invalid before the
// window hears of it.
void ViewPart::Sized(WindowRecord& record) { NoteSurfaceEvent(record.handle, Event::Resized); }

BOOL ViewPart::ShowText(WindowRecord& record) {
    if (record.widget)
        record.widget->setAccessibleName(QString::fromStdString(record.text));
    return TRUE;
}

QSize ViewPart::ClientSize(WindowRecord& record) { return surface ? surface->size() : WindowPart::ClientSize(record); }

qreal ViewPart::DevicePixelRatio(WindowRecord& record) {
    return surface ? surface->devicePixelRatio() : WindowPart::DevicePixelRatio(record);
}

// A modal window closes: if it covered the view, the view waits for the
// expose of what it uncovers.
void ViewPart::ModalClosing(WindowRecord& record, QWidget* closing) {
    if (!record.widget)
        return;
    const QRect area(record.widget->mapToGlobal(QPoint(0, 0)), record.widget->size());
    if (closing->frameGeometry().intersects(area))
        NoteSurfaceEvent(record.handle, Event::ModalClosedOver);
}

bool ViewPart::ParentExposed(WindowRecord& record, bool mapped) {
    return NoteSurfaceEvent(record.handle, mapped ? Event::FrameMapped : Event::FrameExposed) &
           SurfaceSchedule::HoldFrame;
}

void ViewPart::ParentHidden(WindowRecord& record) { NoteSurfaceEvent(record.handle, Event::FrameHidden); }

SurfaceSchedule::Steps NoteSurfaceEvent(HWND hwnd, Event event) {
    WindowRecord* record = RecordOf(hwnd);
    ViewPart* view = PartOf<ViewPart>(record);
    if (!view)
        return Step::Nothing;
    SurfaceSchedule::Facts facts = FactsOf(*record, *view);
    if (event == Event::ModalClosedOver)
        facts.picturesKept = CompositorKeepsPictures();
    SurfaceSchedule::Steps steps = view->schedule.On(event, Now(), facts);
    ArmWakeup(*view);
    if (steps & Step::Rebind)
        if (SurfaceClient* client = CurrentSurfaceClient())
            client->RebindSurface(hwnd);
    if ((record = RecordOf(hwnd)) && (steps & Step::Invalidate)) {
        // The whole view is invalid now, and the schedule says whether the
        // paint that asks for may go.
        MarkInvalid(*record, true);
        view = PartOf<ViewPart>(record);
        steps |= view->schedule.On(Event::PaintAsked, Now(), FactsOf(*record, *view));
        ArmWakeup(*view);
    }
    if ((record = RecordOf(hwnd)) && (steps & Step::PaintPending) && record->updatePending)
        SchedulePaint(*record);
    if ((view = PartOf<ViewPart>(RecordOf(hwnd))) && (steps & Step::Reveal) && view->surface)
        QTimer::singleShot(0, view->surface, [hwnd] { NoteSurfaceEvent(hwnd, Event::RevealDue); });
    if ((view = PartOf<ViewPart>(RecordOf(hwnd))) && (steps & Step::ShowAgain) && view->surface) {
        QWindow* surface = view->surface;
        surface->hide();
        surface->show();
    }
    if ((record = RecordOf(hwnd)) && (steps & Step::NudgeFrame) && record->widget)
        record->widget->window()->update(0, 0, 1, 1);
    if (steps & Step::ReleaseFrame)
        if (WindowRecord* shown = RecordOf(hwnd))
            if (WindowRecord* frame = RecordOf(shown->parent))
                frame->part->ReleaseHeldPaint(*frame);
    return steps;
}
