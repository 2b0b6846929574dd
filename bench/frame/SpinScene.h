#pragma once
// The program's spinning frame as the frame benchmark's bare loops draw it:
// the view's light and material, its projection, the spin about the x axis
// in steps of 3 degrees at the default distances, and the tetrahedron from
// the same shape kit, filled or wired.

// The state the view sets once, in the current context.
void SetUpSpinScene();
// The projection for a drawable of the given size in device pixels.
void ResizeSpinScene(int width, int height);
// Draws the next frame of the spin and waits for it; the caller presents it.
void DrawSpinFrame(bool wired);

// Sleeps until the next tick of a 15 ms period, as the program's timer does:
// a tick that came due while the last frame was drawn is dropped, not drawn
// late.
class SpinTicks {
public:
    SpinTicks();
    void WaitForNext();

private:
    long long next_;
};
