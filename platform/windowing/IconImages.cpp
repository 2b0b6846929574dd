// The images of an icon file, read with Qt's ICO reader.
#include "platform/windowing/IconImages.h"

#include <QBuffer>
#include <QByteArray>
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
