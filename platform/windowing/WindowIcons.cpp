#include "platform/windowing/WindowIcons.h"

#include "platform/windowing/WindowRecord.h"

#include <QBuffer>
#include <QIcon>
#include <QImageReader>

BOOL SetWindowIcon(HWND hwnd, std::span<const unsigned char> iconFile) {
    if (!IsLiveRecord(hwnd) || !hwnd->widget || iconFile.empty())
        return FALSE;
    QByteArray bytes(reinterpret_cast<const char*>(iconFile.data()), qsizetype(iconFile.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ICO");
    QIcon icon;
    do {
        QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    if (icon.isNull())
        return FALSE;
    hwnd->widget->setWindowIcon(icon);
    return TRUE;
}
