#pragma once
// What tests and benchmarks read of the OpenGL binding beyond the calls the
// program makes. Only they include this.

#include <memory>

class PixelFormatDisplay;

// How many frames SwapBuffers has presented.
unsigned long FramesPresented();
// Puts a display of the test's own (platform/opengl/PixelFormatDisplay.h)
// in place of the machine's, whose formats the pixel-format calls list;
// returns the one it replaced.
std::unique_ptr<PixelFormatDisplay> SetPixelFormatDisplay(std::unique_ptr<PixelFormatDisplay> display);
