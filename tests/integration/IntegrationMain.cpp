// Runs the integration tests on an X server of their own, started with
// -displayfd so that tests can run side by side.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/windowing/Windowing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>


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
        if (mkdtemp(dir))
            setenv("XDG_CONFIG_HOME", dir, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("QT_SCALE_FACTOR");
        std::string error;
        if (InitPlatform(argc, argv, error) != PlatformStart::Ready) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    const int result = RUN_ALL_TESTS();
    testing_support::StopPrivateXServer();
    return result;
}
