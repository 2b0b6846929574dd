#include "platform/windowing/WindowIcons.h"

#include "platform/windowing/EventLoop.h"
#include "platform/windowing/IconImages.h"
#include "platform/windowing/WindowSystemState.h"

#include <QBuffer>
#include <QIcon>
#include <QImageReader>

std::vector<QImage> IconImages(std::span<const unsigned char> iconFile) {
    QByteArray bytes(reinterpret_cast<const char*>(iconFile.data()), qsizetype(iconFile.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ICO");
    std::vector<QImage> images;
    do {
        QImage image = reader.read();
        if (!image.isNull())
            images.push_back(image);
    } while (reader.jumpToNextImage());
    return images;
}

namespace {
QIcon IconOf(std::span<const unsigned char> iconFile) {
    QIcon icon;
    for (const QImage& image : IconImages(iconFile))
        icon.addPixmap(QPixmap::fromImage(image));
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
    if (!IsPlatformReady() || iconFile.empty())
        return FALSE;
    const QIcon icon = IconOf(iconFile);
    if (icon.isNull())
        return FALSE;
    QApplication::setWindowIcon(icon);
    return TRUE;
}
