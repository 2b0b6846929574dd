#pragma once
// How many threads Mesa's software rasterizer (llvmpipe) draws with. It reads
// LP_NUM_THREADS once, when the GL driver sets up a display, and takes one
// thread per core without it; no other driver reads the variable.
#include <optional>

// Sets LP_NUM_THREADS for the largest view the screens can hold and the
// cores the process may run on (its affinity), unless the user has set it.
// Call once Qt knows its screens and before anything loads the GL driver
// (listing pixel formats, making a context, on Wayland Qt's EGL display).
void ChooseSoftwareRasterizerThreads();

// The thread count for a view of `pixels` device pixels drawn on `cores`
// cores (0: the calling thread draws; `cores`: every core, the driver's own
// count); none where the driver's default is as good.
std::optional<int> SoftwareRasterizerThreadsFor(long long pixels, int cores);

// A screen's device pixels from its logical corners (right and bottom
// inside, as Qt gives them) and its pixel ratio, without overflow
// whatever they are: none for an empty screen or a ratio that is no number,
// at most 2^62.
long long ScreenDevicePixels(long long left, long long top, long long right, long long bottom, double ratio);

// The cores the process may run on: its affinity, which taskset, cgroups and
// containers narrow; all online ones where it cannot be read.
int CoresFreeToProcess();
