#pragma once
// A modal dialog built from a template: its controls in template order, and
// the outcome EndDialog gives it. Building the controls (DialogControls.cpp)
// and laying them out in dialog units (DialogLayout.h) are steps of their
// own; Dialog.cpp makes the window, runs the modal loop and takes it down.
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/WindowRecord.h"

#include <memory>
#include <vector>

// Held apart from the dialog's record as well: the owner's end may take the
// record while the modal loop still runs.
struct DialogOutcome {
    bool ended = false;
    INT_PTR result = 0;
};

class DialogPart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::Dialog;
    WindowKind Kind() const override { return kKind; }
    const char* Name() const override { return "dialog"; }

    std::vector<HWND> controls;  // template order
    std::vector<DialogControlKind> kinds;
    std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
};
