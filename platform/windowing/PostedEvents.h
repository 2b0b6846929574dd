#pragma once
// The events the layer posts to itself: a window's coalesced paint, its
// timer ticks and its posted messages. Each goes to the window's receiver
// (WindowEvents), so that destroying the window drops what was queued for it.
#include "platform/windowing/WinTypes.h"

#include <QEvent>
#include <QObject>

enum PostedEventType : int {
    PaintRequest = QEvent::User + 1,
    TimerTick,
    PostedMessage,
};

class TimerTickEvent : public QEvent {
public:
    explicit TimerTickEvent(UINT_PTR id) : QEvent(QEvent::Type(TimerTick)), id(id) {}
    UINT_PTR id;
};

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(QEvent::Type(PostedMessage)), message(message), wParam(wParam), lParam(lParam) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Receives the events the layer posts to one window; it goes with the
// window's record.
class WindowEvents : public QObject {
public:
    explicit WindowEvents(HWND hwnd) : hwnd_(hwnd) {}
    bool event(QEvent* event) override;

private:
    HWND hwnd_;
};
