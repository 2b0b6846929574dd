#pragma once
#include <QImage>

#include <span>
#include <vector>

// Every image of an icon file.
std::vector<QImage> IconImages(std::span<const unsigned char> iconFile);
