// Why there is no OpenGL, said once in a line on stderr: the program's own
// behaviour stays as it is (a failed pixel format shows its box, a context
// that cannot be made shows none), but the user learns the cause. The GL
// driver's own loader says what it tried, and after a failed mapping it
// goes on to folders where the driver is not and names the last of those
// instead; here the driver is looked for where the loader looks, and tried.
#include "platform/opengl/NoOpenGL.h"

#include "platform/opengl/OpenGLState.h"
#include "platform/windowing/AddressSpace.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/Windowing.h"

#include <QGuiApplication>

#include <GL/glx.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <string_view>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

struct LoadedLibraries {
    std::string driver;  // a DRI driver, once the GL library has loaded one
    std::string vendor;  // the GL vendor library that loads the drivers
};

LoadedLibraries FindLoadedLibraries() {
    LoadedLibraries found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& found = *static_cast<LoadedLibraries*>(data);
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                found.driver = name;
            else if (name.find("/libGLX_mesa.so") != std::string_view::npos ||
                     name.find("/libEGL_mesa.so") != std::string_view::npos)
                found.vendor = name;
            return 0;
        },
        &found);
    return found;
}

// Where the driver loader looks: the folders the environment names, else
// the "dri" folder beside the GL vendor library, then /usr/lib/dri.
std::vector<std::string> DriverFolders(const std::string& vendor) {
    std::string list;
    for (const char* name : {"LIBGL_DRIVERS_PATH", "LIBGL_DRIVERS_DIR"})
        if (const char* value = std::getenv(name); value && *value && list.empty())
            list = value;
    if (list.empty()) {
        if (!vendor.empty())
            list = RealPath(vendor.substr(0, vendor.rfind('/'))) + "/dri:";
        list += "/usr/lib/dri";
    }
    std::vector<std::string> folders;
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

bool OutOfMemory(std::string_view why) {
    return why.find("failed to map segment") != std::string_view::npos ||
           why.find("cannot map zero-fill pages") != std::string_view::npos ||
           why.find("annot allocate memory") != std::string_view::npos;
}

// The software driver is the one the loader falls back to last: when no
// driver is loaded, it could not load that one either.
std::string WhyNoDriver(const std::string& vendor) {
    const std::vector<std::string> folders = DriverFolders(vendor);
    for (const std::string& folder : folders) {
        const std::string path = folder + "/swrast_dri.so";
        if (access(path.c_str(), F_OK) != 0)
            continue;
        dlerror();
        if (void* driver = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            dlclose(driver);
            // TRANSLATORS: %1 is the driver's file, %2 how far the address space is limited, or nothing.
            return FillIn(Tr("the OpenGL driver %1 loads, but did not make a context%2"), {path, AddressSpaceNote()});
        }
        const char* error = dlerror();
        const std::string why = error ? error : Tr("unknown error");
        struct statvfs fs {};
        if (OutOfMemory(why) && statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_NOEXEC))
            return FillIn(Tr("the OpenGL driver %1 cannot be loaded: its file system is mounted noexec"), {path});
        if (OutOfMemory(why))
            return FillIn(Tr("out of memory loading the OpenGL driver %1%2"), {path, AddressSpaceNote()});
        // TRANSLATORS: %1 is the driver's file, %2 the dynamic loader's reason, in English.
        return FillIn(Tr("the OpenGL driver %1 cannot be loaded: %2"), {path, why});
    }
    std::string searched;
    for (const std::string& folder : folders)
        searched += (searched.empty() ? "" : ":") + folder;
    // TRANSLATORS: %1 is a list of folders, separated by colons.
    return FillIn(Tr("no OpenGL driver found (no swrast_dri.so in %1)"), {searched});
}

bool XDisplayHasNoGlx() {
    if (ToolkitOnWayland())
        return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    int errorBase = 0, eventBase = 0;
    return x11 && x11->display() && !glXQueryExtension(x11->display(), &errorBase, &eventBase);
}

std::string WhyNoOpenGL() {
    // Pixel formats come from GLX and EGL, on X11 and Wayland; the other
    // platforms (offscreen, minimal, a frame buffer) make no OpenGL windows.
    const QString platform = QGuiApplication::platformName();
    if (!platform.startsWith(QLatin1String("xcb")) && !platform.startsWith(QLatin1String("wayland")))
        // TRANSLATORS: %1 is the name of one of Qt's platform plugins, as offscreen.
        return FillIn(Tr("the platform \"%1\" has no OpenGL windows"), {platform.toStdString()});
    if (XDisplayHasNoGlx())
        return Tr("the X display has no GLX extension");
    const LoadedLibraries loaded = FindLoadedLibraries();
    if (!loaded.driver.empty())
        return FillIn(Tr("the OpenGL driver %1 did not make a context%2"),
                      {RealPath(loaded.driver), AddressSpaceNote()});
    return WhyNoDriver(loaded.vendor);
}

}  // namespace

bool DriverLoaded() { return !FindLoadedLibraries().driver.empty(); }

void ReportNoOpenGL(const std::string& cause) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    // A display put in place by a test says nothing of the machine's.
    if (!system || !system->platformDisplay || system->noOpenGLSaid)
        return;
    system->noOpenGLSaid = true;
    const std::string why = !cause.empty()                   ? cause
                            : !system->noOpenGLCause.empty() ? system->noOpenGLCause
                                                             : WhyNoOpenGL();
    // TRANSLATORS: %1 is the program's name, %2 why there is no OpenGL.
    const std::string line = FillIn(Tr("%1: no OpenGL: %2"), {program_invocation_short_name, why}) + "\n";
    std::fputs(line.c_str(), stderr);
}
