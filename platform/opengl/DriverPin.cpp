// The GL driver stays loaded once the platform has loaded it.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string_view>

// Mesa unloads its DRI driver when the display closes and loads it again
// with the next one; a program that starts its platform more than once (the
// tests do) would set the driver's compiler up afresh each time and lose what
// it keeps per load. Marking the loaded driver as never to be unloaded keeps
// one copy for the process, as a display left open would.
void PinLoadedGLDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string_view::npos && name.ends_with("_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
