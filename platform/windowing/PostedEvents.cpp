// The receiver of the layer's own posted events.
#include "platform/windowing/PostedEvents.h"

#include "platform/windowing/Dispatch.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/Paint.h"
#include "platform/windowing/Timers.h"

// Turns each queued event into its paint, timer or message call on the window's handle; paints and
// ticks are dropped when the handle has no record.
bool WindowEvents::event(QEvent* event) {
    WindowRecord* record = RecordOf(hwnd_);
    switch (int(event->type())) {
    case PaintRequest:
        if (record) {
            // Cleared before dispatching, because SchedulePaint posts nothing while it is set and
            // the WM_PAINT handler may remove the record.
            record->paintPosted = false;
            DispatchPaint(hwnd_);
        }
        return true;
    case TimerTick:
        if (record)
            DeliverTimerTick(hwnd_, static_cast<TimerTickEvent*>(event)->id);
        return true;
    case PostedMessage: {
        auto* posted = static_cast<PostedMessageEvent*>(event);
        SendMessage(hwnd_, posted->message, posted->wParam, posted->lParam);
        return true;
    }
    default: return QObject::event(event);
    }
}
