// Tool bars: the buttons from the image strip and the command list, their
// states, and where they may dock.
#include "platform/windowing/windows/ToolBar.h"

#include "platform/windowing/Dispatch.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/OwnCaptions.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/Windows.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>

namespace {

QToolBar* BarOf(HWND bar) {
    WindowRecord* record = RecordOf(bar);
    return PartOf<ToolBarPart>(record) ? qobject_cast<QToolBar*>(record->widget.data()) : nullptr;
}

// The bar's buttons, when it is a live bar.
ToolBarPart* ButtonsOf(HWND bar) { return PartOf<ToolBarPart>(bar); }

QMainWindow* FrameWindowOf(HWND frame) {
    WindowRecord* record = RecordOf(frame);
    return record ? qobject_cast<QMainWindow*>(record->widget.data()) : nullptr;
}

// The strip's four greys stand for the desktop's button colours. The face
// is what the button shows behind its image; here that is the bar's own
// background, which a style may shade, so face pixels let it through rather
// than paint the flat button colour over it.
QImage MapButtonColours(const QImage& source, const QPalette& palette) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb text = palette.color(QPalette::ButtonText).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    const QRgb face = qRgba(0, 0, 0, 0);
    const QRgb highlight = palette.color(QPalette::Light).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            switch (line[x] & 0xFFFFFF) {
            case 0x000000: line[x] = text; break;
            case 0x808080: line[x] = shadow; break;
            case 0xC0C0C0: line[x] = face; break;
            case 0xFFFFFF: line[x] = highlight; break;
            default: break;
            }
        }
    }
    return image;
}

// One pixmap per whole scale factor, each the image drawn for that factor or
// a whole-pixel enlargement of the largest drawing that divides it, so no
// scale smooths the images: 1x, the double-size drawing at 2x, then 1x
// tripled and the double-size drawing doubled.
QIcon CrispIcon(const QImage& image, const QImage& doubleSize) {
    QIcon icon;
    for (int factor = 1; factor <= 4; ++factor) {
        const bool fromDouble = !doubleSize.isNull() && factor % 2 == 0;
        const QImage& drawn = fromDouble ? doubleSize : image;
        QPixmap pixmap =
            QPixmap::fromImage(drawn.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        pixmap.setDevicePixelRatio(factor);
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool LoadStrip(std::span<const unsigned char> file, QImage& image) {
    return !file.empty() && image.loadFromData(file.data(), int(file.size()), "BMP");
}

// The dock area of one CBRS_ALIGN_* edge, none for anything else.
Qt::ToolBarArea AreaFor(DWORD edge) {
    switch (edge) {
    case CBRS_ALIGN_TOP: return Qt::TopToolBarArea;
    case CBRS_ALIGN_BOTTOM: return Qt::BottomToolBarArea;
    case CBRS_ALIGN_LEFT: return Qt::LeftToolBarArea;
    case CBRS_ALIGN_RIGHT: return Qt::RightToolBarArea;
    default: return Qt::NoToolBarArea;
    }
}

DWORD EdgeOf(Qt::ToolBarArea area) {
    switch (area) {
    case Qt::BottomToolBarArea: return CBRS_ALIGN_BOTTOM;
    case Qt::LeftToolBarArea: return CBRS_ALIGN_LEFT;
    case Qt::RightToolBarArea: return CBRS_ALIGN_RIGHT;
    default: return CBRS_ALIGN_TOP;
    }
}

Qt::ToolBarAreas AreasFor(DWORD alignMask) {
    Qt::ToolBarAreas areas;
    if (alignMask & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (alignMask & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (alignMask & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (alignMask & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}

}  // namespace

BOOL ToolBarLoadBitmap(HWND bar, std::span<const unsigned char> bitmapFile, SIZE imageSize,
                       std::span<const unsigned char> doubleSizeFile) {
    QToolBar* toolBar = BarOf(bar);
    QImage image, doubleSize;
    if (!toolBar || !LoadStrip(bitmapFile, image))
        return FALSE;
    if (!doubleSizeFile.empty() && (!LoadStrip(doubleSizeFile, doubleSize) || doubleSize.size() != image.size() * 2))
        return FALSE;
    ToolBarPart& data = *ButtonsOf(bar);
    data.strip = MapButtonColours(image, toolBar->palette());
    data.doubleSizeStrip = doubleSize.isNull() ? QImage() : MapButtonColours(doubleSize, toolBar->palette());
    data.imageSize = QSize(imageSize.cx, imageSize.cy);
    toolBar->setIconSize(data.imageSize);
    return TRUE;
}

BOOL ToolBarSetButtons(HWND bar, std::span<const UINT> ids, std::span<const std::string> names) {
    QToolBar* toolBar = BarOf(bar);
    if (!toolBar)
        return FALSE;
    ToolBarPart& data = *ButtonsOf(bar);
    toolBar->clear();
    data.ids.assign(ids.begin(), ids.end());
    data.actions.clear();
    data.states.assign(ids.size(), ToolBarButtonState{});
    HWND owner = GetParent(bar);
    int image = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == 0) {
            data.actions.emplace_back(toolBar->addSeparator());
            continue;
        }
        const QRect source(image * data.imageSize.width(), 0, data.imageSize.width(), data.imageSize.height());
        ++image;
        // No text: the buttons have no prompt, so no tool tip is shown.
        auto* action = new QAction(toolBar);
        if (!data.strip.isNull())
            action->setIcon(CrispIcon(data.strip.copy(source),
                                      data.doubleSizeStrip.isNull()
                                          ? QImage()
                                          : data.doubleSizeStrip.copy(QRect(source.topLeft() * 2, source.size() * 2))));
        const UINT id = ids[i];
        QObject::connect(action, &QAction::triggered, action, [owner, id] { PostMessage(owner, WM_COMMAND, id, 0); });
        toolBar->addAction(action);
        if (QWidget* button = toolBar->widgetForAction(action))
            button->setAccessibleName(i < names.size() ? QString::fromStdString(names[i]) : QString());
        data.actions.emplace_back(action);
    }
    data.keys = WatchToolBarKeys(toolBar, FrameWindowOf(owner), data.keys);
    return TRUE;
}

int ToolBarButtonCount(HWND bar) {
    ToolBarPart* data = ButtonsOf(bar);
    return data ? int(data->ids.size()) : 0;
}

UINT ToolBarButtonId(HWND bar, int index) {
    if (index < 0 || index >= ToolBarButtonCount(bar))
        return 0;
    return ButtonsOf(bar)->ids[size_t(index)];
}

void ToolBarSetButtonState(HWND bar, int index, ToolBarButtonState state) {
    if (index < 0 || index >= ToolBarButtonCount(bar))
        return;
    ToolBarPart& data = *ButtonsOf(bar);
    ToolBarButtonState& current = data.states[size_t(index)];
    if (current.enabled == state.enabled && current.check == state.check)
        return;  // idle updates run often; touch the widgets only on change
    current = state;
    if (QAction* action = data.actions[size_t(index)]) {
        action->setEnabled(state.enabled);
        action->setCheckable(state.check != 0);
        action->setChecked(state.check != 0);
    }
}

ToolBarButtonState ToolBarGetButtonState(HWND bar, int index) {
    if (index < 0 || index >= ToolBarButtonCount(bar))
        return {};
    return ButtonsOf(bar)->states[size_t(index)];
}

void ToolBarEnableDocking(HWND bar, DWORD alignMask) {
    if (QToolBar* toolBar = BarOf(bar)) {
        const Qt::ToolBarAreas areas = AreasFor(alignMask);
        toolBar->setAllowedAreas(areas ? areas : Qt::NoToolBarArea);
        toolBar->setMovable(areas != Qt::NoToolBarArea);
        toolBar->setFloatable(areas != Qt::NoToolBarArea);
        if (ToolBarPart* part = ButtonsOf(bar); part && areas != Qt::NoToolBarArea && !part->floating)
            part->floating = WatchFloatingToolBar(toolBar, qobject_cast<QMainWindow*>(MainWidgetOf(GetParent(bar))));
    }
}

void FrameEnableDocking(HWND frame, DWORD) {
    if (QMainWindow* window = FrameWindowOf(frame))
        window->setDockOptions(window->dockOptions() | QMainWindow::AnimatedDocks);
}

namespace {

// Qt's tool bar, whose layout places its buttons from the bar's
// corner whatever room its margins leave: under a caption of the bar's own
// (a floating bar on Wayland) they are moved down after each layout.
class ToolBarWidget : public QToolBar {
public:
    using QToolBar::QToolBar;

protected:
    bool event(QEvent* event) override {
        const bool handled = QToolBar::event(event);
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ContentsRectChange: KeepUnderOwnCaption(this); break;
        default: break;
        }
        return handled;
    }
};

}  // namespace

void ToolBarPart::Create(WindowRecord& record, const WindowCreateParams&, QWidget* parentWidget) {
    auto* bar = new ToolBarWidget(parentWidget);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 15));
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget))
        frame->addToolBar(Qt::TopToolBarArea, bar);
    record.widget = bar;
}

void FrameDockToolBar(HWND frame, HWND bar) {
    QMainWindow* window = FrameWindowOf(frame);
    if (QToolBar* toolBar = BarOf(bar); window && toolBar)
        window->addToolBar(Qt::TopToolBarArea, toolBar);
}

BOOL ToolBarGetDockState(HWND bar, ToolBarDockState* state) {
    QToolBar* toolBar = BarOf(bar);
    QMainWindow* frame = FrameWindowOf(GetParent(bar));
    if (!toolBar || !frame || !state)
        return FALSE;
    *state = ToolBarDockState{};
    if (toolBar->isWindow()) {
        state->edge = 0;
        // Its own corner, as a top-level window's rectangle is measured; a
        // compositor does not say where it put the window.
        state->hasPosition = !ToolkitOnWayland();
        const QPoint corner = toolBar->geometry().topLeft();
        state->position = state->hasPosition ? POINT{corner.x(), corner.y()} : POINT{};
    } else {
        state->edge = EdgeOf(frame->toolBarArea(toolBar));
    }
    return TRUE;
}

BOOL ToolBarSetDockState(HWND bar, const ToolBarDockState& state) {
    QToolBar* toolBar = BarOf(bar);
    QMainWindow* frame = FrameWindowOf(GetParent(bar));
    ToolBarPart* part = ButtonsOf(bar);
    if (!toolBar || !frame || !part)
        return FALSE;
    if (state.edge == 0) {
        if (!part->floating || !toolBar->isFloatable())
            return FALSE;
        part->floating->Float(state.hasPosition && !ToolkitOnWayland()
                                  ? std::optional<QPoint>(QPoint(state.position.x, state.position.y))
                                  : std::nullopt);
        return TRUE;
    }
    const Qt::ToolBarArea area = AreaFor(state.edge);
    if (area == Qt::NoToolBarArea || !toolBar->isAreaAllowed(area))
        return FALSE;
    frame->addToolBar(area, toolBar);
    return TRUE;
}
