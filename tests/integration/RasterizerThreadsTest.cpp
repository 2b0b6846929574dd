// The software rasterizer's thread count that the platform chooses at start:
// what reaches the driver, and that it changes no pixel.
#include "TestSupport.h"

#include "platform/opengl/RasterizerThreads.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <thread>

using namespace testing_support;

namespace {

// The driver's rasterizer threads alive in this process: llvmpipe names
// them "llvmpipe-N".
int RasterizerThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (const dirent* task = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0)
            ++count;
    }
    closedir(tasks);
    return count;
}

struct StartResult {
    Pixels first, spun;
    int threads = -1;
    std::string variable;  // LP_NUM_THREADS once the platform has started
};

// One start of the program with LP_NUM_THREADS as given (nullptr: unset):
// its first frame, the frame after seven steps of the spin, and the
// driver's threads. Each start opens a display of its own, for which the
// driver reads the variable anew.
StartResult StartAndSpin(const char* variable) {
    if (variable)
        setenv("LP_NUM_THREADS", variable, 1);
    else
        unsetenv("LP_NUM_THREADS");
    StartResult run;
    if (!StartProgram() || !WaitForFirstFrame()) {
        ADD_FAILURE() << "the program did not draw";
        return run;
    }
    run.first = ReadFrame();
    for (int step = 0; step < 7; ++step)
        View()->RenderScene();
    run.spun = ReadFrame();
    run.threads = RasterizerThreads();
    if (const char* now = std::getenv("LP_NUM_THREADS"))
        run.variable = now;
    CloseProgram();
    return run;
}

long long LargestScreenPixels() {
    StartPlatform();
    long long largest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size() * screen->devicePixelRatio();
        largest = std::max(largest, (long long)size.width() * size.height());
    }
    EndPlatform();
    return largest;
}

class RasterizerThreadsTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("LP_NUM_THREADS"); }
};

}  // namespace

TEST_F(RasterizerThreadsTest, TheChosenCountReachesTheDriverAndChangesNoPixel) {
    const int cores = CoresFreeToProcess();
    const std::optional<int> choice = SoftwareRasterizerThreadsFor(LargestScreenPixels(), cores);
    ASSERT_TRUE(choice.has_value()) << "no choice on a machine of " << cores << " cores";
    const int chosen = *choice;
    ASSERT_NE(chosen, cores) << "on this machine the choice is the driver's default: nothing to compare";

    const StartResult withChoice = StartAndSpin(nullptr);
    // Without the choice the driver takes one thread per core (up to its limit).
    const StartResult without = StartAndSpin(std::to_string(cores).c_str());
    EXPECT_EQ(withChoice.variable, std::to_string(chosen));
    EXPECT_EQ(withChoice.threads, chosen);
    EXPECT_NE(without.threads, withChoice.threads) << "the two runs drew with the same threads";

    ASSERT_GT(LitPixels(withChoice.first), 0);
    EXPECT_NE(withChoice.first.rgb, withChoice.spun.rgb) << "the spin moved the solid";
    EXPECT_EQ(withChoice.first.width, without.first.width);
    EXPECT_EQ(withChoice.first.height, without.first.height);
    EXPECT_TRUE(withChoice.first.rgb == without.first.rgb) << "first frame differs";
    EXPECT_TRUE(withChoice.spun.rgb == without.spun.rgb) << "spun frame differs";
}

TEST_F(RasterizerThreadsTest, TheUsersOwnCountReachesTheDriverUnchanged) {
    const int chosen = SoftwareRasterizerThreadsFor(LargestScreenPixels(), CoresFreeToProcess()).value_or(0);
    // One count that may be the platform's own choice, and one that is not.
    for (const std::string& count : {std::string("1"), std::to_string(chosen + 2)}) {
        SCOPED_TRACE("LP_NUM_THREADS=" + count);
        const StartResult run = StartAndSpin(count.c_str());
        EXPECT_EQ(run.variable, count);
        EXPECT_EQ(run.threads, std::stoi(count));
    }
}

TEST(RasterizerThreadsChoice, FollowsTheViewsSizeAndTheCoresFree) {
    constexpr long long k4K = 3840LL * 2160;
    const struct {
        long long pixels;
        int cores;
        std::optional<int> threads;
    } cases[] = {
        {640LL * 430, 15, 0},
        {2560LL * 1600, 2, 0},  // one thread keeps the tick
        {k4K, 15, 2},
        {k4K, 6, 2},  // room beside two threads
        {k4K, 5, 5},
        {k4K, 2, 2},  // too little room: every core draws
        {5120LL * 2880, 15, 4},
        {5120LL * 2880, 11, 11},
        {k4K, 1, std::nullopt},
        {640LL * 430, 1, std::nullopt},  // one core: the driver's own thread
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " pixels on " + std::to_string(c.cores) + " cores");
        EXPECT_EQ(SoftwareRasterizerThreadsFor(c.pixels, c.cores), c.threads);
    }
}

TEST(RasterizerThreadsChoice, CountsTheCoresTheProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    ASSERT_GE(CPU_COUNT(&all), 2) << "the machine has two cores at least";
    EXPECT_EQ(CoresFreeToProcess(), CPU_COUNT(&all));
    // As under `taskset -c` with one core, then two, of those allowed.
    cpu_set_t some;
    CPU_ZERO(&some);
    int allowed = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && allowed < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &some);
            ++allowed;
            ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
            EXPECT_EQ(CoresFreeToProcess(), allowed);
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
