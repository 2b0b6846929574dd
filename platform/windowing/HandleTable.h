#pragma once
// Window handles: the table of live records and the lookups every entry
// point goes through.
#include "platform/windowing/ObjectTable.h"
#include "platform/windowing/WindowRecord.h"

#include <memory>
#include <string>
#include <vector>

// Every live window by its number; numbers come from a counter and are never
// handed out twice.
class HandleTable : public ObjectTable<WindowRecord, HWND> {
public:
    // The record learns its handle.
    HWND Add(std::unique_ptr<WindowRecord> record);
};

// The live record of a handle, or null for a handle that names no window
// (never issued, destroyed, or from a window system that is gone).
WindowRecord* RecordOf(HWND hwnd);
// The live window's widget and style, or null and 0.
QWidget* WidgetOf(HWND hwnd);
DWORD StyleOf(HWND hwnd);
// The top-level widget the window's widget sits in, or null.
QWidget* MainWidgetOf(HWND hwnd);
// Makes a record with its kind's part and enters it in the table.
WindowRecord* NewRecord(std::unique_ptr<WindowPart> part, HWND parent, UINT id, DWORD style, std::string text,
                        MessageSink* sink);
// Direct children, in creation order.
std::vector<HWND> ChildrenOf(HWND hwnd);
std::vector<HWND> AllWindows();
HWND HandleForWidget(const QWidget* widget);

template <class Part>
Part* PartOf(HWND hwnd) {
    return PartOf<Part>(RecordOf(hwnd));
}
