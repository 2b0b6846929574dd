// The floor for a spinning frame on Wayland: an xdg-shell top-level of the
// given size and an EGL window surface with a compatibility-profile desktop
// GL context and the view's pixel format (RGB 8 8 8 with no alpha, a 32-bit
// depth buffer), opaque, drawing the program's spin frame on a 15 ms tick
// with no toolkit, until it is killed or closed. The driver keeps its default settings; the swap
// interval is 0, as the program's, so that the tick paces the frames.
//
//   frame_bare_egl WIDTH HEIGHT [wired]
#include "SpinScene.h"
#include "xdg-shell-client-protocol.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace {

struct Client {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    bool configured = false;
    bool closed = false;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* client = static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        client->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        client->shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    (void)version;
}
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemoved};

void Ping(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShell = {Ping};

void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener kSurface = {SurfaceConfigure};

// The size stays the one asked for: the benchmark compares views of the
// same size, whatever the shell would prefer.
void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void ToplevelClose(void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; }
const xdg_toplevel_listener kToplevel = {ToplevelConfigure, ToplevelClose};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: frame_bare_egl WIDTH HEIGHT [wired]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const bool wired = argc > 3 && std::strcmp(argv[3], "wired") == 0;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_bare_egl: cannot connect to the compositor\n");
        return 1;
    }
    Client client;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &client);
    wl_display_roundtrip(display);
    if (!client.compositor || !client.shell) {
        std::fprintf(stderr, "frame_bare_egl: the compositor offers no xdg-shell\n");
        return 1;
    }
    xdg_wm_base_add_listener(client.shell, &kShell, &client);
    wl_surface* surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(client.shell, surface);
    xdg_surface_add_listener(shellSurface, &kSurface, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &client);
    xdg_toplevel_set_title(toplevel, "Bare");
    wl_surface_commit(surface);
    while (!client.configured && wl_display_dispatch(display) != -1) {
    }

    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay egl = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_WAYLAND_EXT, display, nullptr)
                                        : eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display));
    if (!eglInitialize(egl, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
        std::fprintf(stderr, "frame_bare_egl: no desktop OpenGL through EGL\n");
        return 1;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_WINDOW_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 32,
                                 EGL_NONE};
    // Exactly 8 bits a channel and no alpha, as the toolkit picks for the
    // view: the configurations come deepest first, and a 10-bit one would
    // cost the compositor a conversion of every frame.
    EGLConfig configs[256];
    EGLint count = 0;
    EGLConfig config = nullptr;
    eglChooseConfig(egl, attributes, configs, 256, &count);
    for (EGLint i = 0; i < count && !config; ++i) {
        auto size = [&](EGLint name) {
            EGLint value = -1;
            eglGetConfigAttrib(egl, configs[i], name, &value);
            return value;
        };
        if (size(EGL_RED_SIZE) == 8 && size(EGL_GREEN_SIZE) == 8 && size(EGL_BLUE_SIZE) == 8 &&
            size(EGL_ALPHA_SIZE) == 0)
            config = configs[i];
    }
    if (!config) {
        std::fprintf(stderr, "frame_bare_egl: no opaque configuration\n");
        return 1;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, contextAttributes);
    wl_egl_window* native = wl_egl_window_create(surface, width, height);
    EGLSurface window = eglCreateWindowSurface(egl, config, reinterpret_cast<EGLNativeWindowType>(native), nullptr);
    if (context == EGL_NO_CONTEXT || window == EGL_NO_SURFACE || !eglMakeCurrent(egl, window, window, context)) {
        std::fprintf(stderr, "frame_bare_egl: no context or surface\n");
        return 1;
    }
    wl_region* opaque = wl_compositor_create_region(client.compositor);
    wl_region_add(opaque, 0, 0, width, height);
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    eglSwapInterval(egl, 0);
    SetUpSpinScene();
    ResizeSpinScene(width, height);

    SpinTicks ticks;
    while (!client.closed) {
        if (wl_display_dispatch_pending(display) == -1)
            break;
        DrawSpinFrame(wired);
        eglSwapBuffers(egl, window);
        wl_display_flush(display);
        ticks.WaitForNext();
        // Read what the compositor sent meanwhile (releases, pings), without
        // waiting for more.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        pollfd incoming = {wl_display_get_fd(display), POLLIN, 0};
        if (poll(&incoming, 1, 0) > 0)
            wl_display_read_events(display);
        else
            wl_display_cancel_read(display);
    }
    eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(egl, window);
    wl_egl_window_destroy(native);
    eglDestroyContext(egl, context);
    eglTerminate(egl);
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(shellSurface);
    wl_surface_destroy(surface);
    wl_display_disconnect(display);
    return 0;
}
