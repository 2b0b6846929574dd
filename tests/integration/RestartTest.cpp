// Starting and closing the program again and again in one process: each
// start draws the same first frame in a context of its own, and each close
// leaves no widget, native window or growing memory behind.
#include "TestSupport.h"
#include "XWindowTree.h"

#include "platform/opengl/OpenGL.h"
#include "platform/shapes/AuxShapes.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

using namespace testing_support;

namespace {

// The process's peak resident size so far, in KiB.
long PeakRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// What the process holds on its heap now, in KiB: a start and close that
// leave memory behind add to it, while the peak above also rises with a
// passing burst (buffers allocated while the server was slow to answer).
long HeapInUseKiB() {
    const struct mallinfo2 heap = mallinfo2();
    return long((heap.uordblks + heap.hblkhd) / 1024);
}

struct FrameDifference {
    int litChanged = 0;  // pixels lit in one frame and black in the other
    int maxChannel = 0;  // the largest difference of one colour channel
};

FrameDifference Compare(const Pixels& a, const Pixels& b) {
    FrameDifference difference;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const bool litA = a.rgb[i] || a.rgb[i + 1] || a.rgb[i + 2];
        const bool litB = b.rgb[i] || b.rgb[i + 1] || b.rgb[i + 2];
        difference.litChanged += litA != litB;
        for (size_t c = 0; c < 3; ++c)
            difference.maxChannel = std::max(difference.maxChannel, std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])));
    }
    return difference;
}

class Restart : public ::testing::Test {
protected:
    void TearDown() override { CloseProgram(); }
};

}  // namespace

// The windows in the server's tree that the given client made.
std::vector<XWindowInfo> WindowsOf(unsigned long client) {
    std::vector<XWindowInfo> windows;
    for (const XWindowInfo& window : XWindowTree())
        if (window.client == client)
            windows.push_back(window);
    return windows;
}

TEST_F(Restart, TwentyStartsAndClosesDrawTheSameFirstFrameAndLeaveNothingBehind) {
    constexpr int kCycles = 20;
    Pixels reference;
    long peakAfterFifth = 0, heapAfterFifth = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        if (cycle == 6) {
            peakAfterFifth = PeakRssKiB();
            heapAfterFifth = HeapInUseKiB();
        }
        ASSERT_TRUE(StartPlatform());
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForFirstFrame());

        // The first frame compiled the tetrahedron into this context's own list.
        const GLuint list = AuxShapeListFor(AuxShape::Tetrahedron, AuxStyle::Solid, 1.0);
        EXPECT_NE(list, 0u);
        EXPECT_TRUE(glIsList(list));
        const Pixels frame = ReadFrame();
        ASSERT_GT(LitPixels(frame), frame.width * frame.height / 50);
        if (cycle == 1) {
            reference = frame;
        } else {
            ASSERT_EQ(frame.width, reference.width);
            ASSERT_EQ(frame.height, reference.height);
            const FrameDifference difference = Compare(frame, reference);
            EXPECT_EQ(difference.litChanged, 0);
            EXPECT_LE(difference.maxChannel, 2) << "the driver's rounding, no more";
        }

        // Our native windows (frame, view surface, tool bar and so on), and
        // the X client that made them: Qt's connection.
        std::vector<unsigned long> native;
        for (QWindow* window : QGuiApplication::allWindows())
            if (window->handle())
                native.push_back(window->winId());
        ASSERT_FALSE(native.empty());
        const unsigned long client = XClientOf(native.front());

        CloseProgram(AfterClose::KeepPlatform);
        EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << QApplication::allWidgets().size() << " widgets left";
        EXPECT_TRUE(QGuiApplication::allWindows().isEmpty());
        const std::vector<XWindowInfo> left = WindowsOf(client);
        for (unsigned long id : native)
            EXPECT_TRUE(std::none_of(left.begin(), left.end(), [id](const XWindowInfo& w) { return w.id == id; }))
                << "window " << id << " is still on the server:\n"
                << Describe(left);

        // With the platform Qt's connection goes, and whatever it
        // kept on the server for itself.
        EndPlatform();
        EXPECT_EQ(qApp, nullptr);
        EXPECT_TRUE(WindowsOf(client).empty()) << Describe(WindowsOf(client));
    }
    const long growth = HeapInUseKiB() - heapAfterFifth;
    std::printf(
        "heap in use after cycle 5: %ld KiB, after cycle %d: %ld KiB, growth %ld KiB; "
        "peak RSS after cycle 5: %ld KiB, after cycle %d: %ld KiB\n",
        heapAfterFifth, kCycles, heapAfterFifth + growth, growth, peakAfterFifth, kCycles, PeakRssKiB());
    // The sanitizer's allocator keeps its own books; the plain build measures.
    // The GL driver, loaded once for the process, keeps some 30 KiB of every
    // context made in it (reachable from its own state, so no leak report
    // names it); a window, document or context of ours left behind is more.
    if (!std::getenv("GYROLITH_SANITIZED")) {
        EXPECT_LT(growth, 1024) << "KiB left on the heap by 15 starts and closes";
    }
}
