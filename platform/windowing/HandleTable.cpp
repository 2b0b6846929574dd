// Window handles: the table of live records and the lookups every entry
// point goes through.
#include "platform/windowing/HandleTable.h"

#include "platform/windowing/WindowSystemState.h"

HWND HandleTable::Add(std::unique_ptr<WindowRecord> record) {
    WindowRecord* added = record.get();
    // The move hands over the record's ownership, not its place in memory, so the pointer taken
    // above still reaches it.
    added->handle = ObjectTable::Add(std::move(record));
    return added->handle;
}

// The pointer holds only while the window lives; after a call that may run a sink, look the handle
// up again.
WindowRecord* RecordOf(HWND hwnd) {
    WindowSystem::State* system = LiveWindowSystem();
    return system && hwnd ? system->windows.Find(hwnd) : nullptr;
}

QWidget* WidgetOf(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->widget.data() : nullptr;
}

// A 0 can also be the style of a live window, so it does not prove that the handle is dead.
DWORD StyleOf(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->style : 0;
}

WindowRecord* NewRecord(std::unique_ptr<WindowPart> part, HWND parent, UINT id, DWORD style, std::string text,
                        MessageSink* sink) {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system)
        return nullptr;
    auto record = std::make_unique<WindowRecord>();
    record->part = std::move(part);
    record->parent = parent;
    record->id = id;
    record->style = style;
    record->text = std::move(text);
    record->sink = sink;
    WindowRecord* made = record.get();
    const HWND hwnd = system->windows.Add(std::move(record));
    // Made last because it needs the handle, which exists only once the table has the record.
    made->events = std::make_unique<WindowEvents>(hwnd);
    return made;
}

std::vector<HWND> ChildrenOf(HWND hwnd) {
    std::vector<HWND> children;
    // The handles come fresh from the table and nothing here removes a window, so each lookup
    // finds its record.
    for (HWND candidate : AllWindows())
        if (RecordOf(candidate)->parent == hwnd)
            children.push_back(candidate);
    return children;
}

std::vector<HWND> AllWindows() {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? system->windows.Handles() : std::vector<HWND>{};
}

HWND HandleForWidget(const QWidget* widget) {
    // Without this check a null widget would match the first record that has no widget.
    if (!widget)
        return nullptr;
    for (HWND hwnd : AllWindows())
        if (RecordOf(hwnd)->widget == widget)
            return hwnd;
    return nullptr;
}

QWidget* MainWidgetOf(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record && record->widget ? record->widget->window() : nullptr;
}
