/*
 * Picks the Qt platform by trying the displays themselves before Qt starts. ChooseToolkitPlatform
 * goes through the entries of QT_QPA_PLATFORM if it is set; otherwise it tries Wayland and then
 * X11. Wayland counts as usable only if its plugin is found on disk and its socket accepts a
 * connection, while X11 is left to the DisplayProbe. The helpers ending in Problem test no display
 * connection; they word the reason after a test has failed.
 */
#include "platform/windowing/PlatformChoice.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The compositor's socket as the Wayland client library finds it: the
// display name, absolute or under XDG_RUNTIME_DIR, "wayland-0" by default.
std::string WaylandSocketPath() {
    std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    if (name.front() == '/')
        return name;
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    // A relative name without XDG_RUNTIME_DIR gives an empty path, which CanConnectWayland treats
    // as no answer.
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool CanConnectWayland() {
    if (!Env("WAYLAND_SOCKET").empty())
        return true;  // a connection handed over by whoever started us
    const std::string path = WaylandSocketPath();
    sockaddr_un address{};
    // A path that exactly fills sun_path is refused too, because the terminating zero, left by the
    // zeroed struct, needs a byte.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The connection was only a test; Qt opens its own later.
    close(fd);
    return answered;
}

bool HasWaylandPlugin() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms"};
    for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        folders << folder + "/platforms";
    // This variable names the platforms folder itself, so nothing is appended, unlike the plugin
    // roots above.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({"libqwayland-*.so"}, QDir::Files).isEmpty())
            return true;
    return false;
}

std::string XProblem() {
    const std::string name = Env("DISPLAY");
    return name.empty() ? "DISPLAY is not set" : "cannot open display \"" + name + "\"";
}

// With `requested` set, an unset WAYLAND_DISPLAY is not the reason given, since the default name
// wayland-0 was tried.
std::string WaylandProblem(bool requested) {
    const std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty() && !requested)
        return "WAYLAND_DISPLAY is not set";
    if (!HasWaylandPlugin())
        return "no Wayland plugin";
    return "cannot connect to Wayland display \"" + (name.empty() ? std::string("wayland-0") : name) + "\"";
}

// The platform's name without its options ("xcb:nograb" is "xcb").
std::string PluginName(const std::string& entry) { return entry.substr(0, entry.find(':')); }

}  // namespace

bool ChooseToolkitPlatform(std::string& platform, std::string& error, DisplayProbe& probe) {
    const std::string requested = Env("QT_QPA_PLATFORM");
    if (!requested.empty()) {
        std::string problems;
        size_t start = 0;
        // For "wayland;xcb" (11 characters) the entries start at 0 and 8; start then becomes 12
        // and the loop ends.
        while (start <= requested.size()) {
            const size_t end = std::min(requested.find(';', start), requested.size());
            const std::string entry = requested.substr(start, end - start);
            start = end + 1;
            const std::string name = PluginName(entry);
            std::string problem;
            // Only xcb and names beginning with "wayland" are tested. Any other platform, such as
            // "offscreen", has no problem recorded and is accepted as it stands.
            if (name == "xcb" && !probe.CanOpenX())
                problem = XProblem();
            else if (name.rfind("wayland", 0) == 0 && !(HasWaylandPlugin() && CanConnectWayland()))
                problem = WaylandProblem(true);
            // Empty entries, as in "xcb;;wayland", are passed over without a message. An accepted
            // entry keeps its options.
            if (problem.empty() && !entry.empty()) {
                platform = entry;
                return true;
            }
            if (!problem.empty())
                problems += (problems.empty() ? "" : "; ") + problem;
        }
        // A choice set by the user never falls back to the automatic one below.
        error = "no display: " + problems + " (QT_QPA_PLATFORM=" + requested + ")";
        return false;
    }
    // The default socket name is not enough here: with neither variable set, Wayland is not tried
    // and X11 comes next.
    const bool waylandAsked = !Env("WAYLAND_DISPLAY").empty() || !Env("WAYLAND_SOCKET").empty();
    if (waylandAsked && HasWaylandPlugin() && CanConnectWayland()) {
        platform = "wayland";
        return true;
    }
    if (probe.CanOpenX()) {
        platform = "xcb";
        return true;
    }
    error = "no display: " + XProblem() + "; " + WaylandProblem(false);
    return false;
}
