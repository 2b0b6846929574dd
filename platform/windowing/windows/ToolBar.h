#pragma once
// A tool bar: a dockable bar of command buttons drawn from an image strip.
// The whole of it is here: the strip, the buttons' commands, actions and
// states (ToolBar.cpp), the window it gets when it floats with its caption
// (ToolBarFloating.cpp), and its keys (ToolBarKeys.cpp). Its frame keeps
// only the dock areas.
#include "platform/windowing/ToolBars.h"
#include "platform/windowing/WindowRecord.h"
#include "platform/windowing/windows/ToolBarFloating.h"
#include "platform/windowing/windows/ToolBarKeys.h"

#include <QAction>
#include <QImage>
#include <QPointer>
#include <QSize>

#include <vector>

class ToolBarPart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::ToolBar;
    WindowKind Kind() const override { return kKind; }
    const char* Name() const override { return "toolbar"; }
    // Makes the bar's widget, docked at the top of its frame.
    void Create(WindowRecord& record, const WindowCreateParams& params, QWidget* parentWidget) override;

    QImage strip;
    QImage doubleSizeStrip;  // null when only the strip was drawn
    QSize imageSize{16, 15};
    std::vector<UINT> ids;
    std::vector<QPointer<QAction>> actions;
    std::vector<ToolBarButtonState> states;
    QPointer<FloatingToolBar> floating;  // its window when it floats; the bar's child
    QPointer<QObject> keys;              // watches the buttons' keys; a child of the bar
};
