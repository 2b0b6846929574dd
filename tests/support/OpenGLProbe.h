#pragma once
// What tests and benchmarks read of the OpenGL binding beyond the calls the
// program makes. Only they include this.

// How many frames SwapBuffers has presented.
unsigned long FramesPresented();
