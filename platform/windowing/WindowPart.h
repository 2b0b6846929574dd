#pragma once
// What one kind of window keeps and decides of its own (windows/: the frame,
// the view, the tool bar, the dialog, the control). The shared services
// (creation, invalidation and paint, dispatch, timers, activation, menus)
// reach a window's kind only through these hooks, and never ask which kind
// they hold; each default is what a window with no rule of its own does.
#include "platform/windowing/Windowing.h"

#include <QtGlobal>

#include <string>

class QSize;
class QWidget;
struct WindowRecord;

class WindowPart {
public:
    virtual ~WindowPart() = default;
    virtual WindowKind Kind() const = 0;
    // The kind's name in the calls a CallObserver hears ("CreateWindow view").
    virtual const char* Name() const = 0;

    // Creation and lifetime (Windows.cpp). Makes the window's widgets under
    // the parent's widget, before WM_CREATE.
    virtual void Create(WindowRecord&, const WindowCreateParams&, QWidget* /*parentWidget*/) {}
    // Whether WS_VISIBLE shows the window once WM_CREATE is handled.
    virtual bool ShownOnCreate() const { return true; }
    // ShowWindow showed or hid the window.
    virtual void Shown(WindowRecord&) {}
    // The window goes: its timers are gone, WM_NCDESTROY comes next.
    virtual void Going(WindowRecord&) {}

    // Invalidation and paint (Paint.cpp). The window's update region was
    // just marked: by default one coalesced paint is posted.
    virtual void Invalidated(WindowRecord& record);
    // Whether a pending paint may go now: by default while the widget shows.
    virtual bool MayPaint(WindowRecord& record);
    // WM_PAINT is about to be sent, and was handled.
    virtual void PaintDue(WindowRecord&) {}
    virtual void Painted(WindowRecord&) {}
    // Timers (Timers.cpp): WM_TIMER is about to be sent.
    virtual void TickDue(WindowRecord&) {}
    // Dispatch (Dispatch.cpp): the client size changed, WM_SIZE follows.
    virtual void Sized(WindowRecord&) {}
    // What DefWindowProc does with a message the kind answers itself: true,
    // with the result, where it does.
    virtual bool DefaultMessage(WindowRecord&, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

    // What the window shows (Windows.cpp). The record's text is new: shown
    // by default as the window's caption.
    virtual BOOL ShowText(WindowRecord& record);
    // The text the window shows, where it is not the record's.
    virtual bool ReadText(WindowRecord&, std::string&) { return false; }
    // The client area in logical pixels, and device pixels per logical pixel.
    virtual QSize ClientSize(WindowRecord& record);
    virtual qreal DevicePixelRatio(WindowRecord& record);

    // Activation (Windows.cpp, ModalActivation.cpp). The window is active
    // again after a modal window of its own closed.
    virtual void Reactivated(WindowRecord&) {}
    // A modal window owned by this top-level window is closing.
    virtual void ModalClosing(WindowRecord&, QWidget* /*closing*/) {}

    // Between a frame and its client, the view. The client made its widget
    // under the parent's and is the parent's client from now on.
    virtual void TakeClient(WindowRecord&, WindowRecord& /*client*/) {}
    // The client no longer needs the parent's paint held back.
    virtual void ReleaseHeldPaint(WindowRecord&) {}
    // The parent's window was exposed (`mapped`: not having been) or hidden.
    // True where the parent is to hold its own paint back.
    virtual bool ParentExposed(WindowRecord&, bool /*mapped*/) { return false; }
    virtual void ParentHidden(WindowRecord&) {}

    // Menus (Menus.cpp): puts the menu on the window's menu bar, where the
    // kind has one, and owns it from then on; true where it did.
    virtual bool TakeMenu(WindowRecord&, HMENU) { return false; }
    virtual HMENU Menu() const { return nullptr; }
    // Binds the accelerator table to the window, which owns it from then
    // on; true where the kind takes one.
    virtual bool TakeAccelerators(WindowRecord&, HACCEL) { return false; }
};
