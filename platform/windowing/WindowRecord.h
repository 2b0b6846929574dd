#pragma once
// The record behind a window handle. Only the windowing layer sees it;
// widgets hold handles, never records.
#include "platform/windowing/PostedEvents.h"
#include "platform/windowing/WindowPart.h"
#include "platform/windowing/Windowing.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

struct DeviceContext {
    HPALETTE palette = nullptr;
    bool backgroundPalette = false;  // how the palette was last selected
};

// What every window has; what its kind keeps and decides is its part.
struct WindowRecord {
    HWND handle = nullptr;
    MessageSink* sink = nullptr;
    HWND parent = nullptr;
    UINT id = 0;
    DWORD style = 0;
    std::string text;

    // The record owns its widget and deletes it when the window goes; Qt
    // may delete it first with a parent widget, hence the guard.
    QPointer<QWidget> widget;
    std::unique_ptr<WindowPart> part;  // never null

    std::unique_ptr<WindowEvents> events;
    bool updatePending = false;
    bool erasePending = false;
    bool paintPosted = false;
    bool destroying = false;
    SIZE lastSize{-1, -1};  // the size WM_SIZE last reported
    DeviceContext dc;
};

// The part of the given kind, or null for a record of another kind (or none).
template <class Part>
Part* PartOf(WindowRecord* record) {
    return record && record->part->Kind() == Part::kKind ? static_cast<Part*>(record->part.get()) : nullptr;
}
