#pragma once
// A dialog's control: its text, its check state and its edit messages, on
// the widget the dialog built for it.
#include "platform/windowing/WindowRecord.h"

class ControlPart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::Control;
    WindowKind Kind() const override { return kKind; }
    const char* Name() const override { return "control"; }
    bool DefaultMessage(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL ShowText(WindowRecord& record) override;
    bool ReadText(WindowRecord& record, std::string& text) override;
};
