// The view's native surface and its container, and the steps its schedule
// answers with.
#include "platform/windowing/windows/View.h"

#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/Frame.h"

#include <QExposeEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <utility>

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
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
            MoveFocusOn(event->key() == Qt::Key_Tab))
            return;
        QWindow::keyPressEvent(event);
    }
    bool event(QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return QWindow::event(event);
        auto* key = static_cast<QKeyEvent*>(event);
        WindowRecord* record = RecordOf(hwnd_);
        QWidget* container = record ? record->widget.data() : nullptr;
        if (!container)
            return QWindow::event(event);
        // Once the keys have moved on to another of the frame's widgets (a
        // tool bar button, the menu bar), the surface, which the display
        // still gives them to, passes them on there.
        if (QWidget* target = FrameKeyTarget(container)) {
            QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(target, &copy);
            event->setAccepted(copy.isAccepted());
            return true;
        }
        // Alt pressed and released alone selects the frame's first menu, as
        // it does in the frame's widgets, whose keys the menu bar watches.
        if (key->key() == Qt::Key_Alt) {
            if (type == QEvent::ShortcutOverride && key->modifiers() == Qt::AltModifier)
                altAlone_ = true;
            else if (type == QEvent::KeyRelease && std::exchange(altAlone_, false))
                SelectFrameMenu(container->window());
        } else if (type == QEvent::KeyPress) {
            altAlone_ = false;
        }
        return QWindow::event(event);
    }
    void mousePressEvent(QMouseEvent*) override {
        altAlone_ = false;
        requestActivate();
    }

private:
    // Tab in the view moves the focus on along the frame's tab order, as it
    // does from any other control. The surface hears its keys itself where
    // it is a native window of its own (X11), so the toolkit's tab handling
    // never sees them.
    bool MoveFocusOn(bool forward) {
        WindowRecord* record = RecordOf(hwnd_);
        QWidget* container = record ? record->widget.data() : nullptr;
        if (!container)
            return false;
        QWidget* window = container->window();
        auto step = [forward](QWidget* from) { return forward ? from->nextInFocusChain() : from->previousInFocusChain(); };
        for (QWidget* next = step(container); next && next != container; next = step(next)) {
            if (next->window() == window && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
                next->isVisibleTo(window)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    }


private:
    HWND hwnd_;
    bool altAlone_ = false;  // Alt is down, and nothing else came since
};

// The container resizes its native window as it is resized itself; the
// surface hears of the new size only once the display server has answered.
class ContainerWatch : public QObject {
public:
    ContainerWatch(HWND hwnd, QWidget* container) : hwnd_(hwnd) { container->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            NoteSurfaceEvent(hwnd_, Event::SizeGiven);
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

void CreateViewWidgets(WindowRecord& record, QWidget* parentWidget) {
    const bool wayland = ToolkitOnWayland();
    auto part = std::make_unique<ViewPart>(wayland ? SurfaceSchedule::Display::Wayland : SurfaceSchedule::Display::X11);
    ViewPart* view = part.get();
    record.part = std::move(part);
    const HWND hwnd = record.handle;
    view->wakeup.setSingleShot(true);
    view->wakeup.setTimerType(Qt::PreciseTimer);
    QObject::connect(&view->wakeup, &QTimer::timeout, [hwnd] { NoteSurfaceEvent(hwnd, Event::WaitOver); });

    auto* surface = new SurfaceWindow(hwnd);
    QWidget* container = QWidget::createWindowContainer(surface, parentWidget);
    container->setFocusPolicy(Qt::StrongFocus);
    container->setMinimumSize(1, 1);
    // On X11 the native window hides whatever the frame paints under it:
    // leaving that part alone spares the frame's first paint and each resize
    // most of their work. A Wayland compositor may show the frame's buffer
    // there until the view's surface has caught up with a resize, so there
    // the frame keeps painting its background.
    if (!wayland)
        container->setAttribute(Qt::WA_OpaquePaintEvent);
    view->containerWatch = std::make_unique<ContainerWatch>(hwnd, container);
    view->surface = surface;
    record.widget = container;
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget)) {
        frame->setCentralWidget(container);
        SetFrameClient(record.parent, hwnd);
    }
}

SurfaceSchedule::Steps NoteSurfaceEvent(HWND hwnd, Event event) {
    WindowRecord* record = RecordOf(hwnd);
    ViewPart* view = PartOf<ViewPart>(record);
    if (!view)
        return Step::Nothing;
    const SurfaceSchedule::Steps steps = view->schedule.On(event, Now(), FactsOf(*record, *view));
    ArmWakeup(*view);
    if (steps & Step::Rebind)
        if (SurfaceClient* client = CurrentSurfaceClient())
            client->RebindSurface(hwnd);
    if (steps & Step::Invalidate)
        InvalidateRect(hwnd, nullptr, TRUE);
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
            ReleaseFramePaint(shown->parent);
    return steps;
}

bool ViewMayPaint(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    ViewPart* view = PartOf<ViewPart>(record);
    return view && view->schedule.MayPaint(Now(), FactsOf(*record, *view));
}

void NoteModalClosing(QWidget* closing) {
    if (!closing || !closing->parentWidget())
        return;
    FramePart* frame = PartOf<FramePart>(HandleForWidget(closing->parentWidget()->window()));
    WindowRecord* view = frame ? RecordOf(frame->client) : nullptr;
    if (!view || !view->widget)
        return;
    const QRect area(view->widget->mapToGlobal(QPoint(0, 0)), view->widget->size());
    if (closing->frameGeometry().intersects(area))
        NoteSurfaceEvent(view->handle, Event::ModalClosedOver);
}

void ViewGoing(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (ViewPart* view = PartOf<ViewPart>(record); view && view->schedule.FrameHeld())
        ReleaseFramePaint(record->parent);
}
