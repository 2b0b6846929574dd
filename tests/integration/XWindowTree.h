#pragma once
// The X server's window tree as another client sees it, for tests that check
// that nothing of ours is left on the server.
#include <string>
#include <vector>

namespace testing_support {

struct XWindowInfo {
    unsigned long id;
    unsigned long client;  // the part of the id that names the client that made it
    std::string name;      // WM_NAME, if any
    bool operator==(const XWindowInfo&) const = default;
};

// Every window under the root, depth first; empty if the server does not answer.
std::vector<XWindowInfo> XWindowTree();
// The client part of a window id of this server.
unsigned long XClientOf(unsigned long window);
std::string Describe(const std::vector<XWindowInfo>& windows);

}  // namespace testing_support
