#pragma once

// EGL surfaces of the module: an X11 window's and a pbuffer. The
// framebuffer-object drawable of a surfaceless context is in
// framebuffer_object.h. A surface outlives no display: destroy it first.

#include <memory>
#include <string>

#include "platform/egl/egl_display.h"

namespace gl_sp_egl {

// What every surface has: its handle and its size.
class egl_surface {
public:
    egl_surface(const egl_surface&) = delete;
    egl_surface& operator=(const egl_surface&) = delete;

    void* handle() const { return surface_; }  // EGLSurface
    // The size EGL reports now (a window's follows the window).
    drawable_size size() const;
    // Shows the back buffer (a window's); a pbuffer's has nothing to show.
    void swap_buffers() const;

protected:
    egl_surface(const egl_display& display, void* surface) : display_(&display), surface_(surface) {}
    ~egl_surface();

    const egl_display* display_;
    void* surface_;
};

// The back-buffered surface of an X11 window.
class window_surface : public egl_surface {
public:
    // config from a surface_kind::window request.
    static std::unique_ptr<window_surface> create(const egl_display& display, void* config, unsigned long x11_window,
                                                  std::string& error);
    // Vertical blanks eglSwapBuffers waits for; 0 does not wait. Applies to
    // the surface of the calling thread's current context: call it with this
    // surface current.
    bool set_swap_interval(int interval) const;

private:
    using egl_surface::egl_surface;
};

// An offscreen pbuffer of a fixed size, remade to change it.
class pbuffer_surface : public egl_surface {
public:
    // config from a surface_kind::pbuffer request. A size below 1 is made 1.
    static std::unique_ptr<pbuffer_surface> create(const egl_display& display, void* config, drawable_size size,
                                                   std::string& error);
    // The size asked for at creation or at the last resize.
    drawable_size requested_size() const { return requested_; }
    // Destroys the pbuffer and makes one of the new size; its picture is lost.
    // Not current on any thread while it runs.
    bool resize(drawable_size size, std::string& error);

private:
    pbuffer_surface(const egl_display& display, void* config) : egl_surface(display, nullptr), config_(config) {}
    bool make(drawable_size size, std::string& error);

    void* config_;
    drawable_size requested_;
};

}  // namespace gl_sp_egl
