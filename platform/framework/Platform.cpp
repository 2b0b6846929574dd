#include "platform/framework/Platform.h"

#include "platform/opengl/RasterizerThreads.h"
#include "platform/windowing/Startup.h"

Platform::~Platform() { m_windows.DestroyAllWindows(); }

PlatformStart Platform::Start(int& argc, char** argv, std::string& error) {
    const PlatformStart start = InitPlatform(argc, argv, error);
    // Qt knows its screens now and has not loaded the GL driver.
    if (start == PlatformStart::Ready)
        ChooseSoftwareRasterizerThreads();
    return start;
}
