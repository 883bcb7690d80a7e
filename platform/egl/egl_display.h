#pragma once

// An initialised EGL display with desktop OpenGL bound, and the one config
// chooser of the EGL module. No EGL types here: EGL's headers bring Xlib's
// macros, which clash with Qt's; handles travel as void*.

#include <memory>
#include <string>

namespace gl_sp_egl {

struct drawable_size {
    int width = 0;
    int height = 0;
    friend bool operator==(const drawable_size&, const drawable_size&) = default;
};

enum class egl_platform {
    surfaceless,  // Mesa's surfaceless platform: no X server, no DISPLAY
    x11,          // an X11 Display* of the caller's
};

// Whether closing the display terminates it. EGL hands out one display per
// native display, so a display shared by several views must stay initialised.
enum class display_lifetime { shared, terminate_on_close };

enum class surface_kind { window, pbuffer, none };
enum class alpha_channel { without, with };

struct config_request {
    surface_kind surface = surface_kind::pbuffer;
    alpha_channel alpha = alpha_channel::without;
    int depth_bits = 24;
    int stencil_bits = 0;
};

struct config_sizes {
    int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
};

class egl_display {
public:
    // native: the X11 Display* for egl_platform::x11, unused otherwise. On
    // failure returns nullptr and sets `error` to one line saying what was
    // missing.
    static std::unique_ptr<egl_display> open(egl_platform platform, void* native, display_lifetime lifetime,
                                             std::string& error);
    ~egl_display();
    egl_display(const egl_display&) = delete;
    egl_display& operator=(const egl_display&) = delete;

    void* handle() const { return display_; }  // EGLDisplay
    bool has_extension(const char* name) const;

    // Among the configs that render desktop GL on the requested surface with
    // at least 8 bits of red, green and blue and the requested depth and
    // stencil, the first with exactly 8 bits each and no alpha channel unless
    // one is asked for (an 8-8-8 config without alpha fits a 24-bit X visual;
    // one with alpha may not); failing that the first of them. nullptr if the
    // display has none.
    void* choose_config(const config_request& request) const;
    config_sizes sizes(void* config) const;
    // The largest pbuffer the config offers.
    drawable_size max_pbuffer_size(void* config) const;

private:
    egl_display() = default;

    void* display_ = nullptr;
    display_lifetime lifetime_ = display_lifetime::shared;
};

}  // namespace gl_sp_egl
