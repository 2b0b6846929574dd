#pragma once
// The GLX framebuffer configurations of the X display as pixel formats.
#include "platform/opengl/PixelFormatDisplay.h"

#include <memory>

std::unique_ptr<PixelFormatDisplay> MakeGlxDisplay();
