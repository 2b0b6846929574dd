#pragma once
// The view: a child window with a native OpenGL surface, embedded in its
// frame. It owns the surface, the pixel format the surface took and the
// schedule that decides when the view paints and presents
// (SurfaceSchedule.h). Its adapters only tell the schedule what the toolkit
// says and do what it answers.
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

    QPointer<QWindow> surface;  // owned by its container, the record's widget
    int pixelFormat = 0;        // taken once, for good
    SurfaceSchedule schedule;
    QTimer wakeup;  // ends the schedule's waits
    std::unique_ptr<QObject> containerWatch;
};

// Makes the native surface and the container that embeds it in its frame,
// and makes the view the frame's client.
void CreateViewWidgets(WindowRecord& record, QWidget* parentWidget);
// Tells the view's schedule of an event and does what it answers. Returns
// the answer: the frame takes the steps that are its own (HoldFrame).
SurfaceSchedule::Steps NoteSurfaceEvent(HWND view, SurfaceSchedule::Event event);
// Whether the view may paint now.
bool ViewMayPaint(HWND view);
// A modal window closes: a view of its owner's frame that it covered waits
// for the expose of what it uncovers.
void NoteModalClosing(QWidget* closing);
// The view's window goes: its frame no longer waits for its first paint.
void ViewGoing(HWND view);
