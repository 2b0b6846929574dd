#pragma once
// The program's first frame as the start-up baselines draw it: the same
// projection, light and material, and the tetrahedron from the same shape
// kit with the same transforms.

// The state the program's view sets once, in the current context.
void SetUpFirstScene();
// Draws the frame at the given size in device pixels and waits for it; the
// caller presents it.
void DrawFirstScene(int width, int height);
