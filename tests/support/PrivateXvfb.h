#pragma once
// A private Xvfb for a test or a benchmark: 1280x1024x24 with GLX and no TCP,
// on a display number it picks itself (-displayfd), so that runs can go side
// by side. It ends with the process that started it, however that ends.
#include <sys/types.h>

#include <initializer_list>
#include <optional>
#include <string>

struct PrivateXvfb {
    pid_t pid = 0;
    std::string display;  // ":N"
};

// `extra` goes after the common arguments; a quiet server's messages go to
// /dev/null. Nothing when the server did not start.
std::optional<PrivateXvfb> StartPrivateXvfb(std::initializer_list<const char*> extra = {}, bool quiet = false);
void StopPrivateXvfb(const PrivateXvfb& server);
