#pragma once
// What the compositor, where one runs, does with the program's windows.

// Whether a compositor keeps what each window shows, so that a window
// uncovered is shown again without an expose: always on Wayland; on X11
// while a compositing manager holds the screen's _NET_WM_CM_Sn selection.
bool CompositorKeepsPictures();
