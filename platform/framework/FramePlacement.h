#pragma once
// Where the main frame was left and how its tool bar was docked, as the
// profile keeps them from one run to the next, in a section of the
// framework's own:
//
//     [Placement]
//     X=200            the frame's corner, absent where the desktop places
//     Y=120            windows itself (a Wayland compositor)
//     Width=600        its size when neither maximized nor minimized
//     Height=400
//     Maximized=0
//     ToolBarDock=Left Top, Bottom, Left, Right or Floating
//     ToolBarX=900     a floating tool bar's corner, where known
//     ToolBarY=700
//
// in the desktop's logical pixels (WINDOWPLACEMENT), numbers written and read
// the same under every locale.
#include "platform/framework/ProfileFile.h"
#include "platform/windowing/ToolBars.h"
#include "platform/windowing/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kFramePlacementSection = "Placement";

struct FramePlacement {
    // showCmd SW_SHOWNORMAL or SW_SHOWMAXIMIZED; WPF_NOPOSITION in flags
    // when the corner is not known.
    WINDOWPLACEMENT window{0, SW_SHOWNORMAL, RECT{0, 0, 0, 0}};
    std::optional<ToolBarDockState> toolBar;
};

// The placement the section holds; none when it is missing, or damaged:
// a size missing, half a corner, a value that is no number of ours or out
// of range. `damage` then says which, for a damaged one.
std::optional<FramePlacement> ReadFramePlacement(const ProfileFile& profile, std::string& damage);

// Makes the section say `placement`. A window or floating tool bar without a
// corner keeps the corner the section has, so that a run where the
// compositor placed the windows does not lose where they were left on X11.
bool WriteFramePlacement(ProfileFile& profile, const FramePlacement& placement);
