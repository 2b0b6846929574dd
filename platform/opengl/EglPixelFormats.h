#pragma once
// The EGL configurations of Qt's Wayland display as pixel formats.
#include "platform/opengl/PixelFormatDisplay.h"

#include <memory>

std::unique_ptr<PixelFormatDisplay> MakeEglDisplay();
