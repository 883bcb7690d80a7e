/*
 * Gets an EGLDisplay for the X11 or Mesa surfaceless platform, initialises it and binds desktop
 * GL, then answers config and size queries on it. Room in the address space is checked before the
 * first EGL call of open, and an egl_display object exists only once eglInitialize has succeeded.
 * Configs travel as void*: choose_config picks one, and the size queries take it back.
 */
#include "platform/egl/egl_display.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/egl/egl_support.h"
#include "platform/egl/renderer_room.h"

namespace gl_sp_egl {

// eglGetError also resets the thread's error, so call this once, straight after the call that
// failed.
std::string egl_error_text()
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "EGL error 0x%04X", static_cast<unsigned>(eglGetError()));
    return buf;
}

bool has_extension(const char* list, const char* name)
{
    if (!list) return false;
    const size_t length = std::strlen(name);
    // A hit inside a longer word does not end the search: for EGL_KHR_image in "EGL_KHR_image_base
    // EGL_KHR_image" the first hit is followed by '_', so the scan goes on and accepts the second.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

std::unique_ptr<egl_display> egl_display::open(egl_platform platform, void* native, display_lifetime lifetime,
                                               std::string& error)
{
    if (!make_room_for_renderer(error)) return nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    if (platform == egl_platform::surfaceless) {
        // Without a display this asks for the client extensions; a null answer counts as an empty
        // list.
        const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!gl_sp_egl::has_extension(client_extensions, "EGL_MESA_platform_surfaceless")) {
            error = "no EGL display: this EGL has no Mesa surfaceless platform";
            return nullptr;
        }
        display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            error = "no EGL display on Mesa's surfaceless platform (" + egl_error_text() + ")";
            return nullptr;
        }
    } else {
        display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, native, nullptr);
        if (display == EGL_NO_DISPLAY) {
            error = "no EGL display on the X11 display (" + egl_error_text() + ")";
            return nullptr;
        }
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = "cannot initialise the EGL display (" + egl_error_text() + ")";
        return nullptr;
    }
    // From here the object's destructor applies the lifetime, so a failed bind below terminates
    // the display only under terminate_on_close.
    std::unique_ptr<egl_display> d(new egl_display);
    d->display_ = display;
    d->lifetime_ = lifetime;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "this EGL cannot make desktop OpenGL contexts (" + egl_error_text() + ")";
        return nullptr;
    }
    return d;
}

egl_display::~egl_display()
{
    if (lifetime_ != display_lifetime::terminate_on_close) return;
    eglTerminate(display_);
    // Drops the calling thread's EGL state, its bound API included.
    eglReleaseThread();
}

bool egl_display::has_extension(const char* name) const
{
    return gl_sp_egl::has_extension(eglQueryString(display_, EGL_EXTENSIONS), name);
}

void* egl_display::choose_config(const config_request& request) const
{
    // surface_kind::none leaves the mask 0, which rules out no config.
    EGLint surface_bits = 0;
    if (request.surface == surface_kind::window) surface_bits = EGL_WINDOW_BIT;
    if (request.surface == surface_kind::pbuffer) surface_bits = EGL_PBUFFER_BIT;
    const bool alpha = request.alpha == alpha_channel::with;
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE,
        surface_bits,
        EGL_RENDERABLE_TYPE,
        EGL_OPENGL_BIT,
        EGL_RED_SIZE,
        8,
        EGL_GREEN_SIZE,
        8,
        EGL_BLUE_SIZE,
        8,
        EGL_ALPHA_SIZE,
        alpha ? 8 : 0,
        EGL_DEPTH_SIZE,
        request.depth_bits,
        EGL_STENCIL_SIZE,
        request.stencil_bits,
        EGL_NONE,
    };
    EGLint count = 0;
    // The first call only counts the matches, to size the array for the second.
    if (!eglChooseConfig(display_, attributes, nullptr, 0, &count) || count == 0) return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count), nullptr);
    if (!eglChooseConfig(display_, attributes, configs.data(), count, &count) || count == 0) return nullptr;
    configs.resize(static_cast<size_t>(count));
    // EGL treats the requested sizes as minimums and sorts deeper colour first. Without alpha, a
    // list of 10-10-10-2, 8-8-8-8 and 8-8-8-0 yields the third.
    for (EGLConfig config : configs) {
        const config_sizes s = sizes(config);
        if (s.red == 8 && s.green == 8 && s.blue == 8 && (s.alpha == 0 || alpha)) return config;
    }
    return configs[0];
}

// A failed query leaves its field at the default 0.
config_sizes egl_display::sizes(void* config) const
{
    config_sizes s;
    eglGetConfigAttrib(display_, config, EGL_RED_SIZE, &s.red);
    eglGetConfigAttrib(display_, config, EGL_GREEN_SIZE, &s.green);
    eglGetConfigAttrib(display_, config, EGL_BLUE_SIZE, &s.blue);
    eglGetConfigAttrib(display_, config, EGL_ALPHA_SIZE, &s.alpha);
    eglGetConfigAttrib(display_, config, EGL_DEPTH_SIZE, &s.depth);
    eglGetConfigAttrib(display_, config, EGL_STENCIL_SIZE, &s.stencil);
    return s;
}

// Each side's limit is read separately.
drawable_size egl_display::max_pbuffer_size(void* config) const
{
    drawable_size size;
    eglGetConfigAttrib(display_, config, EGL_MAX_PBUFFER_WIDTH, &size.width);
    eglGetConfigAttrib(display_, config, EGL_MAX_PBUFFER_HEIGHT, &size.height);
    return size;
}

}  // namespace gl_sp_egl
