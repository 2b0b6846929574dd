// Runs the integration tests on an X server of their own, started with
// -displayfd so that tests can run side by side.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
// The config and runtime folders a run makes for itself, removed again at
// exit (without XDG_RUNTIME_DIR Qt would make /tmp/runtime-<user>).
std::string configDir, runtimeDir;
void RemoveConfigDir() {
    std::error_code ignored;
    if (!configDir.empty())
        std::filesystem::remove_all(configDir, ignored);
    if (!runtimeDir.empty())
        std::filesystem::remove_all(runtimeDir, ignored);
}
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing) {
        if (!testing_support::StartPrivateXServer()) {
            std::fprintf(stderr, "could not start Xvfb\n");
            return 1;
        }
        std::atexit(testing_support::StopPrivateXServer);
        char dir[] = "/tmp/gyrolith-test-XXXXXX";
        std::atexit(RemoveConfigDir);
        if (mkdtemp(dir)) {
            configDir = dir;
            setenv("XDG_CONFIG_HOME", dir, 1);
        }
        char runtime[] = "/tmp/gyrolith-runtime-XXXXXX";
        if (mkdtemp(runtime)) {
            runtimeDir = runtime;
            setenv("XDG_RUNTIME_DIR", runtime, 1);
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("QT_SCALE_FACTOR");
        // Each test makes its platform and ends it (TestSupport.h).
    }
    // A hung test (a modal window nobody answers) ends the run with its name,
    // well before the CTest time-out would end it without one.
    std::thread([] {
        sleep(240);
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "hung in %s.%s\n", test ? test->test_suite_name() : "?", test ? test->name() : "?");
        std::fflush(stderr);
        RemoveConfigDir();
        _exit(3);
    }).detach();
    const int result = RUN_ALL_TESTS();
    testing_support::StopPrivateXServer();
    return result;
}
