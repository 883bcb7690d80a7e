#pragma once

// The GL context of one BGLView: the EGL module's context on an X11 window
// surface or, headless, on a pbuffer of Mesa's surfaceless platform that
// follows the view's size. No EGL types here.
//
// The context is current in at most one thread at a time; the caller
// (BGLView) serialises use with its own mutex. The display stays initialised
// when the context goes: other views share it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/egl/egl_display.h"

namespace gl_sp_egl {

class egl_context;
class pbuffer_surface;
class window_surface;
class egl_surface;

class view_context {
public:
    // x11_display: the X11 Display*, with `x11_window` the X window to draw
    // in. Null display: headless, a pbuffer of `size`. options: BGL_* bits
    // (alpha, depth and stencil are honoured). Null plus `error` on failure.
    static std::unique_ptr<view_context> create(void* x11_display, unsigned long x11_window, drawable_size size,
                                                uint32_t options, std::string& error);
    ~view_context();
    view_context(const view_context&) = delete;
    view_context& operator=(const view_context&) = delete;

    // Makes the context current on the calling thread. Headless, the pbuffer
    // is made anew when `view_size` differs from its size. Sets the viewport
    // the first time and whenever the surface size changed; the window's swap
    // interval is set the first time.
    bool make_current(drawable_size view_size);
    // Leaves no context current on the calling thread.
    void release();
    void swap_buffers();

    // The window surface's swap interval, set when the context is next made
    // current (0, not waiting for the vertical blank, until told otherwise).
    // Call it with the context held, as make_current.
    void set_swap_interval(int interval);

    // The size of the surface at the last make_current (the viewport's).
    drawable_size drawable() const { return viewport_; }
    // The context's entry point of this name, or nullptr.
    void* proc(const char* name) const;

    // The largest drawable: GL_MAX_VIEWPORT_DIMS (context current) and the
    // config's largest pbuffer.
    drawable_size max_viewport_size() const;
    drawable_size max_pbuffer_size() const;

private:
    view_context();
    const egl_surface* surface() const;

    void* config_ = nullptr;  // EGLConfig
    std::unique_ptr<egl_display> display_;
    std::unique_ptr<egl_context> context_;
    std::unique_ptr<window_surface> window_;    // on X11
    std::unique_ptr<pbuffer_surface> pbuffer_;  // headless
    drawable_size viewport_{-1, -1};
    int swap_interval_ = 0;
    bool swap_interval_set_ = false;
};

}  // namespace gl_sp_egl
