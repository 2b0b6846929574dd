#pragma once
// Pixel formats: matching a request against the formats the display offers,
// a window's one format, its description (PixelFormats.cpp).
#include "platform/opengl/OpenGL.h"

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request);
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* request);
int GetPixelFormat(HDC hdc);
// Fills `descriptor` (when given) and returns the number of formats.
int DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor);

// For the layer itself: the format at a 1-based index of the display in
// place, or null; the display the calls ask (the machine's, or one a test
// put in place: tests/support/OpenGLProbe.h).
const PIXELFORMATDESCRIPTOR* FormatAt(int index);
class PixelFormatDisplay;
PixelFormatDisplay& CurrentPixelFormatDisplay();
