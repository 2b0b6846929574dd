#pragma once
// Why the display gives no OpenGL, said once (NoOpenGL.cpp).
#include <string>

// Says once, on stderr, why the display gives no OpenGL: `cause` where the
// caller knows it, else the one decided before the GL driver loaded, else
// what is found: no GLX on the X display, no driver to be found or loaded
// (out of memory among the reasons), or a driver that made no context.
void ReportNoOpenGL(const std::string& cause = {});
// Whether a DRI driver is mapped into the process (on Wayland the EGL
// display of Qt's Wayland plugin loads it at start).
bool DriverLoaded();
