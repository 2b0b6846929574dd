#pragma once
// Says once, on stderr, why the display gives no OpenGL: no GLX on the X
// display, no driver to be found or loaded (out of memory among the
// reasons), or a driver that made no context.
void ReportNoOpenGL();
