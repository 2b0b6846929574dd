// Cost of a frame through the view against the bare OpenGL calls, the real
// tick interval of a running spin, and the CPU the spin takes.
#include "TestSupport.h"

#include "platform/opengl/OpenGL.h"
#include "platform/shapes/AuxShapes.h"
#include "platform/windowing/Windowing.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

// An X server of our own, unless one is given.
bool StartServer() {
    // Both variables are needed: DISPLAY alone, as in any desktop session, still gets a private
    // server.
    if (std::getenv("DISPLAY") && std::getenv("GYROLITH_BENCH_USE_DISPLAY"))
        return true;
    return StartPrivateXServer();
}

// Counts CPU time of the whole process, so time spent asleep does not show.
double CpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Adds user and system time: 1.5 s user and 0.25 s system give 1.75.
double RusageSeconds() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// The order follows m_nSolid, which counts from 1, so solid n is at index n - 1 here and in
// kNames.
const AuxShape kShapes[] = {AuxShape::Tetrahedron, AuxShape::Cube, AuxShape::Octahedron, AuxShape::Dodecahedron,
                            AuxShape::Icosahedron};
const char* const kNames[] = {"tetrahedron", "cube", "octahedron", "dodecahedron", "icosahedron"};

// The frame's OpenGL calls with nothing around them: no view, document or renderer.
void BareFrame(GLuint list, float angle) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // OpenGL applies the last transform first: the solid moves one unit up, turns about the x
    // axis, then goes five units away. It therefore circles the axis instead of spinning in place.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -5.0f);
    glRotatef(angle, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 1.0f, 0.0f);
    glCallList(list);
    glPopMatrix();
    // Waits for the drawing to finish, so that its CPU cost falls before the closing clock
    // reading.
    glFinish();
    SwapBuffers(wglGetCurrentDC());
}

void FrameCost(int frames) {
    std::printf("(a) CPU per frame, %d frames each, RenderScene vs bare OpenGL calls\n", frames);
    std::printf("    %-13s %12s %12s %8s\n", "solid", "view us", "bare us", "ratio");
    for (int solid = 1; solid <= 5; ++solid) {
        Document()->m_nSolid = solid;
        Document()->m_bWired = false;
        View()->RenderScene();  // compiles the list
        // The list is fetched before either clock starts, so neither loop pays for building it.
        const GLuint list = AuxShapeListFor(kShapes[solid - 1], AuxStyle::Solid, 1.0);
        double start = CpuSeconds();
        for (int i = 0; i < frames; ++i)
            View()->RenderScene();
        const double view = (CpuSeconds() - start) / frames;
        float angle = 0;
        start = CpuSeconds();
        // The angle grows before the call, so the first frame is at 3 degrees and the 120th
        // completes a turn.
        for (int i = 0; i < frames; ++i)
            BareFrame(list, angle += 3);
        const double bare = (CpuSeconds() - start) / frames;
        // A ratio of 1 would mean the view adds no cost to the bare calls.
        std::printf("    %-13s %12.1f %12.1f %8.3f\n", kNames[solid - 1], view * 1e6, bare * 1e6, view / bare);
    }
}

void TickInterval(int seconds) {
    using Clock = std::chrono::steady_clock;
    Document()->m_nSolid = 1;
    Pump(100);
    std::vector<double> times;
    const double cpuStart = RusageSeconds();
    const auto start = Clock::now();
    // The spin has to run before the loop below, whose wait returns only when an event arrives;
    // its ticks supply them.
    View()->OnSpinStart();
    unsigned long frames = FramesPresented();
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // sleeps between ticks
        // Other events wake the loop too, so a time is noted only when the count has moved. Two
        // frames presented within one pass are recorded as one.
        if (FramesPresented() != frames) {
            frames = FramesPresented();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    View()->OnSpinStop();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = RusageSeconds() - cpuStart;
    std::vector<double> gaps;
    // Starting at 1 makes n times give n - 1 gaps. With fewer than two times there are no gaps,
    // the loops below do nothing and the figures stay 0.
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    double mean = 0, var = 0, worst = 0;
    for (double g : gaps)
        mean += g / double(gaps.size());
    for (double g : gaps) {
        var += (g - mean) * (g - mean) / double(gaps.size());
        worst = std::max(worst, g);
    }
    // A 10 s spin has 10000 / 15, about 667, nominal ticks; 650 recorded frames would print as 17
    // dropped.
    const double nominal = wall * 1000 / 15;
    std::printf("(b) spin over %.1f s: %zu frames, interval mean %.2f ms (ratio to 15 ms %.3f), sd %.2f ms, "
                "max %.2f ms, dropped %.0f of %.0f nominal ticks\n",
                wall, times.size(), mean, mean / 15, std::sqrt(var), worst, std::max(0.0, nominal - double(times.size())),
                nominal);
    // The share sums all threads, so it can exceed 1.
    std::printf("(c) CPU while spinning: %.2f s of %.2f s wall, share %.3f (all threads, Mesa's included)\n",
                cpu, wall, cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartServer()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    // This also covers exits that bypass the end of main. On the normal path it runs after the
    // explicit call below.
    std::atexit(StopPrivateXServer);
    // Qt picks its platform when the application object is created, so this has to precede
    // StartProgram.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The profile the program writes goes to a folder of the run's own,
    // removed at the end.
    char dir[] = "/tmp/gyrolith-bench-XXXXXX";
    // mkdtemp fills in the X's in place. If it fails, the run continues with the existing
    // configuration folder and removes nothing.
    const bool ownConfig = mkdtemp(dir) != nullptr;
    if (ownConfig)
        setenv("XDG_CONFIG_HOME", dir, 1);
    int status = 0;
    if (StartProgram() && WaitForFirstFrame()) {
        const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
        const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
        FrameCost(frames);
        TickInterval(seconds);
    } else {
        std::fprintf(stderr, "the program did not draw\n");
        status = 1;
    }
    // The program closes before the server it draws on, and both before the folder holding its
    // profile is removed.
    CloseProgram();
    StopPrivateXServer();
    if (ownConfig) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    return status;
}
