#include "platform/windowing/PlatformChoice.h"
#include "platform/windowing/ToolkitOptions.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool CanConnectWayland() {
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
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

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

std::string XProblem(const std::string& display) {
    const std::string name = display.empty() ? Env("DISPLAY") : display;
    return name.empty() ? "DISPLAY is not set" : "cannot open display \"" + name + "\"";
}

std::string WaylandProblem(bool requested, const std::string& pluginPath) {
    const std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty() && !requested)
        return "WAYLAND_DISPLAY is not set";
    if (!HasWaylandPlugin(pluginPath))
        return "no Wayland plugin";
    return "cannot connect to Wayland display \"" + (name.empty() ? std::string("wayland-0") : name) + "\"";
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
                    problem = XProblem(display);
            } else if (name.rfind("wayland", 0) == 0) {
                if (!(HasWaylandPlugin(pluginPath) && CanConnectWayland()))
                    problem = WaylandProblem(true, pluginPath);
            } else {
                if (!installed)
                    installed = PlatformPluginNames(pluginPath);
                if (!installed->count(name))
                    problem = "no platform plugin \"" + PluginName(entry) + "\"";
            }
            if (problem.empty()) {
                platform = entry;
                return true;
            }
            problems.push_back(problem);
        }
        if (problems.empty())
            problems.push_back("no platform named");
        error = "no display: " + Joined(problems, "; ") + from;
        if (installed)
            error += "; the platforms here are " +
                     Joined(std::vector<std::string>(installed->begin(), installed->end()), ", ");
        return false;
    }
    // A display named on the command line is an X display.
    if (!display.empty()) {
        if (probe.CanOpenX(display)) {
            platform = "xcb";
            return true;
        }
        error = "no display: " + XProblem(display) + from;
        return false;
    }
    const bool waylandAsked = !Env("WAYLAND_DISPLAY").empty() || !Env("WAYLAND_SOCKET").empty();
    if (waylandAsked && HasWaylandPlugin(pluginPath) && CanConnectWayland()) {
        platform = "wayland";
        return true;
    }
    if (probe.CanOpenX(display)) {
        platform = "xcb";
        return true;
    }
    error = "no display: " + XProblem(display) + "; " + WaylandProblem(false, pluginPath);
    return false;
}
