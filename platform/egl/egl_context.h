#pragma once

// The EGL module's one context maker: a legacy compatibility-profile desktop
// OpenGL context (GL 2.1 is asked for: fixed function and immediate mode) on a
// config of an egl_display. The context is current in at most one thread at a
// time; callers that move it between threads serialise use themselves.

#include <memory>
#include <string>

#include "platform/egl/egl_display.h"

namespace gl_sp_egl {

class egl_surface;

class egl_context {
public:
    // On failure returns nullptr and sets `error`. The display outlives the
    // context.
    static std::unique_ptr<egl_context> create(const egl_display& display, void* config, std::string& error);
    // Releases the context first where it is current on the calling thread.
    ~egl_context();
    egl_context(const egl_context&) = delete;
    egl_context& operator=(const egl_context&) = delete;

    // Makes the context current on the calling thread, drawing into and
    // reading from `surface`, or into no surface at all with nullptr (then a
    // framebuffer object is the drawable). Binds desktop GL first: the bound
    // API is per thread.
    bool make_current(const egl_surface* surface) const;
    // Leaves no context current on the calling thread.
    void release() const;
    bool is_current() const;

    // The context's entry point of this name (core GL 1.1 functions included),
    // or nullptr.
    void* proc(const char* name) const;

    // These need the context current.
    // GL_RENDERER and GL_VERSION of the context, for labels.
    std::string renderer() const;
    // GL_MAX_VIEWPORT_DIMS: the largest viewport the GL draws into.
    drawable_size max_viewport_size() const;

private:
    egl_context() = default;

    const egl_display* display_ = nullptr;
    void* context_ = nullptr;  // EGLContext
};

}  // namespace gl_sp_egl
