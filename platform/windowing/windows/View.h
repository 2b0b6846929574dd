#pragma once
// The view: a child window with a native OpenGL surface, embedded in its
// frame. It owns the surface, the pixel format the surface took and the
// schedule that decides when the view paints, binds its context again and
// presents (SurfaceSchedule.h). Its hooks only tell the schedule what Qt
// and the display server say and do what it answers.
#include "platform/windowing/WindowRecord.h"
#include "platform/windowing/windows/SurfaceSchedule.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

class ViewPart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::View;
    explicit ViewPart(SurfaceSchedule::Display display) : schedule(display) {}
    WindowKind Kind() const override { return kKind; }
    const char* Name() const override { return "view"; }

    void Create(WindowRecord& record, const WindowCreateParams& params, QWidget* parentWidget) override;
    void Going(WindowRecord& record) override;
    void Invalidated(WindowRecord& record) override;
    bool MayPaint(WindowRecord& record) override;
    void PaintDue(WindowRecord& record) override;
    void Painted(WindowRecord& record) override;
    void TickDue(WindowRecord& record) override;
    void Sized(WindowRecord& record) override;
    // A view's text is its name for assistive technologies, as a child
    // window's text is on the desktop.
    BOOL ShowText(WindowRecord& record) override;
    QSize ClientSize(WindowRecord& record) override;
    qreal DevicePixelRatio(WindowRecord& record) override;
    void ModalClosing(WindowRecord& record, QWidget* closing) override;
    bool ParentExposed(WindowRecord& record, bool mapped) override;
    void ParentHidden(WindowRecord& record) override;

    QPointer<QWindow> surface;  // owned by its container, the record's widget
    int pixelFormat = 0;        // taken once, for good
    SurfaceSchedule schedule;
    QTimer wakeup;  // ends the schedule's waits
    std::unique_ptr<QObject> containerWatch;
};

// Tells the view's schedule of an event and does what it answers; returns
// the answer.
SurfaceSchedule::Steps NoteSurfaceEvent(HWND view, SurfaceSchedule::Event event);
