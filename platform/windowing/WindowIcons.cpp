/*
 * Turns an icon file into one QIcon holding all its images and sets it on a window or the
 * application, returning FALSE with the present icon untouched where it cannot.
 */
#include "platform/windowing/WindowIcons.h"

#include "platform/windowing/EventLoop.h"
#include "platform/windowing/IconImages.h"
#include "platform/windowing/WindowSystemState.h"

#include <QIcon>

namespace {
QIcon IconOf(std::span<const unsigned char> iconFile) {
    QIcon icon;
    for (const QImage& image : IconImages(iconFile))
        icon.addPixmap(QPixmap::fromImage(image));
    // Still null when the file gave no image, which both callers check.
    return icon;
}
}  // namespace

BOOL SetWindowIcon(HWND hwnd, std::span<const unsigned char> iconFile) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->widget || iconFile.empty())
        return FALSE;
    const QIcon icon = IconOf(iconFile);
    if (icon.isNull())
        return FALSE;
    record->widget->setWindowIcon(icon);
    return TRUE;
}

BOOL SetApplicationIcon(std::span<const unsigned char> iconFile) {
    // QPixmap needs the application object, so this test precedes the decoding.
    if (!IsPlatformReady() || iconFile.empty())
        return FALSE;
    const QIcon icon = IconOf(iconFile);
    if (icon.isNull())
        return FALSE;
    QApplication::setWindowIcon(icon);
    return TRUE;
}
