#include "platform/windowing/PlatformChoice.h"
#include "platform/windowing/ToolkitOptions.h"

#include "platform/windowing/Catalogue.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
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

}  // namespace

// The compositor is asked for a round trip (wl_display.sync, in the
// protocol's own words on the socket) and must say anything at all within
// the time: the start of Qt's Wayland plugin waits for that answer for good.
bool DisplayProbe::CanConnectWayland() {
    if (waylandSilent_ || ended_)
        return false;
    if (!Env("WAYLAND_SOCKET").empty())
        return true;  // a connection handed over by whoever started us
    const std::string path = WaylandSocketPath();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (answered) {
        // Object 1 (the display), request 0 (sync), 12 bytes, new callback 2.
        const std::uint32_t sync[] = {1, 12u << 16 | 0, 2};
        answered = send(fd, sync, sizeof sync, MSG_NOSIGNAL) == ssize_t(sizeof sync);
    }
    if (answered) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {signalPipe_, POLLIN, 0}};
        const nfds_t count = signalPipe_ >= 0 ? 2 : 1;
        int ready = 0;
        do
            ready = poll(watched, count, answerWithinMs_);
        while (ready < 0 && errno == EINTR);
        if (count == 2 && (watched[1].revents & POLLIN)) {
            ended_ = true;
            answered = false;
        } else if (ready <= 0) {
            waylandSilent_ = true;
            answered = false;
        }
    }
    close(fd);
    return answered;
}

namespace {

// Where Qt looks for its platform plugins: the folder the
// -platformpluginpath option or QT_QPA_PLATFORM_PLUGIN_PATH names, then the
// platforms folder of each library path (QT_PLUGIN_PATH, the installed
// plugins, the program's own folder).
QStringList PlatformPluginFolders(const std::string& pluginPath) {
    QStringList folders;
    if (!pluginPath.empty())
        folders << QString::fromLocal8Bit(pluginPath);
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        folders << folder + "/platforms";
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    folders << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) + "/platforms";
    return folders;
}

bool HasWaylandPlugin(const std::string& pluginPath) {
    for (const QString& folder : PlatformPluginFolders(pluginPath))
        if (!QDir(folder).entryList({"libqwayland-*.so"}, QDir::Files).isEmpty())
            return true;
    return false;
}

// The names the installed platform plugins answer to, in lower case (the
// Qt matches them so), read from each plugin's metadata without
// loading it.
std::set<std::string> PlatformPluginNames(const std::string& pluginPath) {
    std::set<std::string> names;
    for (const QString& folder : PlatformPluginFolders(pluginPath)) {
        for (const QFileInfo& file : QDir(folder).entryInfoList({"*.so"}, QDir::Files)) {
            const QJsonObject meta = QPluginLoader(file.filePath()).metaData();
            if (!meta.value("IID").toString().startsWith("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface"))
                continue;
            for (const auto key : meta.value("MetaData").toObject().value("Keys").toArray())
                names.insert(Lower(key.toString().toStdString()));
        }
    }
    return names;
}

std::string XProblem(const std::string& display, const DisplayProbe& probe) {
    const std::string name = display.empty() ? Env("DISPLAY") : display;
    if (name.empty())
        return Tr("DISPLAY is not set");
    if (probe.Silent())
        // TRANSLATORS: %1 is the name of an X display, as :0; %2 the seconds it was given (5).
        return FillIn(Tr("the X display \"%1\" did not answer within %2 seconds"),
                      {name, std::to_string(DisplayProbe::kAnswerWithinMs / 1000)});
    // TRANSLATORS: %1 is the name of an X display, as :0.
    return FillIn(Tr("cannot open display \"%1\""), {name});
}

std::string WaylandProblem(bool requested, const std::string& pluginPath, const DisplayProbe& probe) {
    const std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty() && !requested)
        return Tr("WAYLAND_DISPLAY is not set");
    if (!HasWaylandPlugin(pluginPath))
        return Tr("no Wayland plugin");
    const std::string shown = name.empty() ? std::string("wayland-0") : name;
    if (probe.WaylandSilent())
        // TRANSLATORS: %1 is the name of a Wayland display, as wayland-0; %2 the seconds it was given (5).
        return FillIn(Tr("the Wayland display \"%1\" did not answer within %2 seconds"),
                      {shown, std::to_string(DisplayProbe::kAnswerWithinMs / 1000)});
    // TRANSLATORS: %1 is the name of a Wayland display, as wayland-0.
    return FillIn(Tr("cannot connect to Wayland display \"%1\""), {shown});
}

// The platform's name without its options ("xcb:nograb" is "xcb").
std::string PluginName(const std::string& entry) { return entry.substr(0, entry.find(':')); }

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

}  // namespace

bool ChooseToolkitPlatform(const std::vector<std::string>& toolkit, std::string& platform, std::string& error,
                           DisplayProbe& probe) {
    const std::optional<std::string> asked = ToolkitOptionValue(toolkit, "platform");
    const std::string display = ToolkitOptionValue(toolkit, "display").value_or("");
    const std::string pluginPath = ToolkitOptionValue(toolkit, "platformpluginpath").value_or("");
    // Where the names in the line for the user came from.
    std::vector<std::string> given;
    std::string requested;
    if (asked) {
        requested = *asked;
        given.push_back("-platform " + requested);
    } else if (!Env("QT_QPA_PLATFORM").empty()) {
        requested = Env("QT_QPA_PLATFORM");
        given.push_back("QT_QPA_PLATFORM=" + requested);
    }
    if (!display.empty())
        given.push_back("-display " + display);
    const std::string from = given.empty() ? "" : " (" + Joined(given, ", ") + ")";

    if (!requested.empty() || asked) {
        std::vector<std::string> problems;
        std::optional<std::set<std::string>> installed;
        size_t start = 0;
        while (start <= requested.size()) {
            const size_t end = std::min(requested.find(';', start), requested.size());
            const std::string entry = requested.substr(start, end - start);
            start = end + 1;
            if (entry.empty())
                continue;
            const std::string name = Lower(PluginName(entry));
            std::string problem;
            if (name == "xcb") {
                if (!probe.CanOpenX(display))
                    problem = XProblem(display, probe);
            } else if (name.rfind("wayland", 0) == 0) {
                if (!(HasWaylandPlugin(pluginPath) && probe.CanConnectWayland()))
                    problem = WaylandProblem(true, pluginPath, probe);
            } else {
                if (!installed)
                    installed = PlatformPluginNames(pluginPath);
                if (!installed->count(name))
                    // TRANSLATORS: %1 is the name of one of Qt's platform plugins, as xcb.
                    problem = FillIn(Tr("no platform plugin \"%1\""), {PluginName(entry)});
            }
            if (problem.empty()) {
                platform = entry;
                return true;
            }
            problems.push_back(problem);
        }
        if (problems.empty())
            problems.push_back(Tr("no platform named"));
        // TRANSLATORS: %1 says why no display could be had, one reason after another.
        error = FillIn(Tr("no display: %1"), {Joined(problems, "; ") + from});
        if (installed)
            // TRANSLATORS: %1 is the line above, %2 the names of the platform plugins installed.
            error = FillIn(Tr("%1; the platforms here are %2"),
                           {error, Joined(std::vector<std::string>(installed->begin(), installed->end()), ", ")});
        return false;
    }
    // A display named on the command line is an X display.
    if (!display.empty()) {
        if (probe.CanOpenX(display)) {
            platform = "xcb";
            return true;
        }
        error = FillIn(Tr("no display: %1"), {XProblem(display, probe) + from});
        return false;
    }
    const bool waylandAsked = !Env("WAYLAND_DISPLAY").empty() || !Env("WAYLAND_SOCKET").empty();
    if (waylandAsked && HasWaylandPlugin(pluginPath) && probe.CanConnectWayland()) {
        platform = "wayland";
        return true;
    }
    if (probe.CanOpenX(display)) {
        platform = "xcb";
        return true;
    }
    if (probe.Ended())
        return false;
    // TRANSLATORS: %1 says why there is no X display, %2 why there is no Wayland display.
    error = FillIn(Tr("no display: %1; %2"), {XProblem(display, probe), WaylandProblem(false, pluginPath, probe)});
    return false;
}
