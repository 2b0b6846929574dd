/*
 * Chooses the part class for a window kind in one switch and hands the caller sole ownership of
 * the new object.
 */
#include "platform/windowing/windows/WindowKinds.h"

#include "platform/windowing/Surfaces.h"
#include "platform/windowing/windows/Control.h"
#include "platform/windowing/windows/Dialog.h"
#include "platform/windowing/windows/Frame.h"
#include "platform/windowing/windows/ToolBar.h"
#include "platform/windowing/windows/View.h"

std::unique_ptr<WindowPart> NewWindowPart(WindowKind kind) {
    switch (kind) {
    case WindowKind::Frame: return std::make_unique<FramePart>();
    case WindowKind::View:
        // The view's constructor passes this display to its schedule, so the choice is made once,
        // when the part is built.
        return std::make_unique<ViewPart>(ToolkitOnWayland() ? SurfaceSchedule::Display::Wayland
                                                             : SurfaceSchedule::Display::X11);
    case WindowKind::ToolBar: return std::make_unique<ToolBarPart>();
    case WindowKind::Dialog: return std::make_unique<DialogPart>();
    case WindowKind::Control: return std::make_unique<ControlPart>();
    }
    // A kind without a case above gets an empty pointer.
    return nullptr;
}
