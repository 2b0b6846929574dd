/*
 * Draws a tetrahedron that turns a step further on each frame, and paces the loop that asks for
 * those frames. Setup and resize come before drawing, which relies on the projection and matrix
 * mode they leave. The angle is shared process-wide, while each SpinTicks keeps its own deadline.
 */
#include "SpinScene.h"

#include "bench/startup/FirstScene.h"
#include "platform/shapes/AuxShapes.h"

#include <GL/glu.h>

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {
float g_angle = 0.0f;
constexpr long long kPeriodNs = 15'000'000;

long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}
}  // namespace

void SetUpSpinScene() { SetUpFirstScene(); }

void ResizeSpinScene(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(width) / double(height), 3.0, 7.0);
    glMatrixMode(GL_MODELVIEW);
}

void DrawSpinFrame(bool wired) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -5.0f);
    glRotatef(g_angle, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 1.0f, 0.0f);
    wired ? auxWireTetrahedron(1.0) : auxSolidTetrahedron(1.0);
    glPopMatrix();
    glFinish();
    g_angle = std::fmod(g_angle + 3.0f, 360.0f);
}

SpinTicks::SpinTicks() : next_(NowNs() + kPeriodNs) {}

void SpinTicks::WaitForNext() {
    const long long now = NowNs();
    // Keeps the deadline on its 15 ms grid: when 32 ms late, two periods are dropped and one
    // added, giving next_ + 45 ms.
    if (now >= next_)
        next_ += (now - next_) / kPeriodNs * kPeriodNs + kPeriodNs;  // the ticks missed are dropped
    timespec until{time_t(next_ / 1'000'000'000LL), long(next_ % 1'000'000'000LL)};
    // The deadline is absolute, so resuming after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    next_ += kPeriodNs;
}
