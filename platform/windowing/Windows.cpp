// Creating and destroying windows, and what a window shows: visibility,
// text, size, enabled state, focus and activation.
#include "platform/windowing/Windows.h"

#include "platform/windowing/Dispatch.h"
#include "platform/windowing/EventLoop.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/Menus.h"
#include "platform/windowing/Timers.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/WindowKinds.h"

#include <QApplication>

namespace {

// WM_DESTROY goes to the window first, then down its subtree.
void SendDestroy(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return;
    // Set before WM_DESTROY goes out, so that a handler calling DestroyWindow on this same window
    // gets FALSE instead of starting the teardown a second time.
    record->destroying = true;
    SendMessage(hwnd, WM_DESTROY);
    // The children are asked for after the handler ran, and each is looked up again: a handler may
    // have destroyed or added some meanwhile.
    for (HWND child : ChildrenOf(hwnd))
        if (WindowRecord* childRecord = RecordOf(child); childRecord && !childRecord->destroying)
            SendDestroy(child);
}

// WM_NCDESTROY comes back up, children first, and is the last a window
// hears; its record goes right after, its widget with it.
void FinishDestroy(HWND hwnd) {
    for (HWND child : ChildrenOf(hwnd)) {
        if (WindowRecord* childRecord = RecordOf(child); childRecord && !childRecord->destroying)
            SendDestroy(child);  // made by a WM_DESTROY handler
        FinishDestroy(child);
    }
    // Looked up only now, since the children's handlers ran in between and a pointer taken earlier
    // could be stale.
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return;
    // Timers, part and sink are served while the record is still in the table, so that handlers
    // can still use the handle.
    KillWindowTimers(hwnd);
    record->part->Going(*record);
    SendMessage(hwnd, WM_NCDESTROY);
    // Out of the table first, so that whatever the widget sets off while it is deleted finds no
    // record behind the handle. The record itself lives until the end of this function. The widget
    // is null if Qt already deleted it with its parent.
    std::unique_ptr<WindowRecord> gone = LiveWindowSystem()->windows.Remove(hwnd);
    if (QWidget* widget = gone->widget.data()) {
        widget->hide();
        delete widget;
    }
}

}  // namespace

HWND CreateWindowRecord(const WindowCreateParams& params) {
    WindowRecord* record =
        NewRecord(NewWindowPart(params.kind), params.parent, params.id, params.style, params.title, params.sink);
    if (!record) {
        // The menu was to belong to the window; with no window to own it, it is destroyed here, so
        // the caller must not use it after a failure.
        if (params.menu)
            DestroyMenu(params.menu);
        return nullptr;
    }
    const HWND hwnd = record->handle;
    WindowRecord* parent = RecordOf(params.parent);
    QWidget* parentWidget = parent ? parent->widget.data() : nullptr;
    record->part->Create(*record, params, parentWidget);

    // The sink learns its handle before WM_CREATE, whose handler may already call the layer with
    // it.
    if (record->sink)
        record->sink->AttachHandle(hwnd);
    NoteCall([&] { return std::string("CreateWindow ") + record->part->Name(); });
    CREATESTRUCT cs{};
    cs.lpCreateParams = params.createParams;
    cs.hwndParent = params.parent;
    cs.x = params.x;
    cs.y = params.y;
    cs.cx = params.cx;
    cs.cy = params.cy;
    cs.style = LONG(params.style);
    cs.dwExStyle = params.exStyle;
    // A handler refuses the window by returning -1. The window is then taken down the usual way,
    // so its sink still hears WM_DESTROY and WM_NCDESTROY.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window, so the pointer from before is not used
    // again.
    record = RecordOf(hwnd);
    if (!record)
        return nullptr;
    if ((params.style & WS_VISIBLE) && record->widget && record->part->ShownOnCreate())
        record->widget->show();
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || record->destroying)
        return FALSE;
    // Two passes: the whole subtree hears WM_DESTROY from the top down before the first record
    // goes, then records and widgets go from the bottom up.
    SendDestroy(hwnd);
    FinishDestroy(hwnd);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->widget)
        return FALSE;
    // Read before the change, because the result tells the earlier visibility, not success:
    // showing a hidden window returns FALSE.
    const BOOL wasVisible = record->widget->isVisible();
    switch (nCmdShow) {
    case SW_HIDE: record->widget->hide(); break;
    case SW_SHOWNORMAL: record->widget->showNormal(); break;
    case SW_SHOWMINIMIZED: record->widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: record->widget->showMaximized(); break;
    default: record->widget->show(); break;
    }
    record->part->Shown(*record);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record && record->widget && record->widget->isVisible();
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    // Stored first, as the part takes the text from the record. It stays stored even if the part
    // returns FALSE.
    record->text = text ? text : "";
    return record->part->ShowText(*record);
}

BOOL SetWindowDescription(HWND hwnd, LPCSTR text) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->widget)
        return FALSE;
    record->widget->setAccessibleDescription(QString::fromUtf8(text ? text : ""));
    return TRUE;
}

std::string GetWindowText(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return {};
    // The part's own text comes first, such as what was typed into a field, then a top-level
    // widget's caption, and the stored text last.
    if (std::string text; record->part->ReadText(*record, text))
        return text;
    if (record->widget && record->widget->isWindow())
        return record->widget->windowTitle().toStdString();
    return record->text;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !rect)
        return FALSE;
    // The size times the ratio, rounded: 401 wide at 1.25 is 501.25, reported as 501.
    const QSize size = record->part->ClientSize(*record);
    // Device pixels, so that a scaled desktop draws sharp and fills the view.
    const qreal ratio = record->part->DevicePixelRatio(*record);
    *rect = RECT{0, 0, LONG(qRound(size.width() * ratio)), LONG(qRound(size.height() * ratio))};
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, int x, int y, int cx, int cy) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->widget)
        return FALSE;
    // Passed to Qt unscaled, whereas GetClientRect reports device pixels. A child's position is
    // relative to its parent widget.
    record->widget->setGeometry(x, y, cx, cy);
    return TRUE;
}

HWND SetFocus(HWND hwnd) {
    // Taken first, since setFocus may move the focus at once.
    HWND previous = GetFocus();
    if (WindowRecord* record = RecordOf(hwnd); record && record->widget)
        record->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() { return IsPlatformReady() ? HandleForWidget(QApplication::focusWidget()) : nullptr; }

BOOL SetForegroundWindow(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->widget)
        return FALSE;
    // A child's handle raises and activates the top-level window it sits in.
    record->widget->window()->raise();
    record->widget->window()->activateWindow();
    return TRUE;
}

void ReactivateOwner(QWidget* owner) {
    // A hidden owner is left alone. The part is told only if the owner's top-level widget has a
    // record.
    if (owner && owner->isVisible()) {
        owner->window()->raise();
        owner->window()->activateWindow();
        if (WindowRecord* record = RecordOf(HandleForWidget(owner->window())))
            record->part->Reactivated(*record);
    }
}

// Still TRUE inside WM_DESTROY and WM_NCDESTROY handlers, as the record is removed only after
// them.
BOOL IsWindow(HWND hwnd) { return RecordOf(hwnd) != nullptr; }

MessageSink* GetWindowSink(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->sink : nullptr;
}

void DetachWindowSink(HWND hwnd) {
    // The record holds a plain pointer and does not own the sink, so a sink that goes before its
    // window must be detached first.
    if (WindowRecord* record = RecordOf(hwnd))
        record->sink = nullptr;
}

HWND GetParent(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->parent : nullptr;
}

UINT GetDlgCtrlID(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    // 0 also for a window created without an id, so it does not prove that the handle is unknown.
    return record ? record->id : 0;
}
