#include "platform/framework/Platform.h"

Platform::~Platform() { m_windows.DestroyAllWindows(); }

PlatformStart Platform::Start(int& argc, char** argv, std::string& error) { return InitPlatform(argc, argv, error); }
