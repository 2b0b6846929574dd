#pragma once
// A tool bar: a dockable bar of command buttons drawn from an image strip.
// It keeps the strip, the buttons' commands, actions and states.
#include "platform/windowing/ToolBars.h"
#include "platform/windowing/WindowRecord.h"
#include "platform/windowing/windows/Frame.h"

#include <QAction>
#include <QImage>
#include <QPointer>
#include <QSize>

#include <vector>

class ToolBarPart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::ToolBar;

    QImage strip;
    QImage doubleSizeStrip;  // null when only the strip was drawn
    QSize imageSize{16, 15};
    std::vector<UINT> ids;
    std::vector<QPointer<QAction>> actions;
    std::vector<ToolBarButtonState> states;
    QPointer<FloatingToolBar> floating;  // its window when it floats; the bar's child
    QPointer<QObject> keys;              // watches the buttons' keys; a child of the bar
};

// Makes the bar's widget, docked at the top of its frame.
void CreateToolBarWidget(WindowRecord& record, QWidget* parentWidget);
