/*
 * Creates, measures, swaps and destroys the EGL surfaces that contexts draw into. The static
 * create functions report failure with a null pointer and an error text; on success the returned
 * object owns the EGL handle, and the base destructor gives it back. A pbuffer goes through the
 * same make step at creation and at each resize. The display is only pointed to, so it must
 * outlive the surface.
 */
#include "platform/egl/egl_surface.h"

#include "platform/egl/egl_support.h"

namespace gl_sp_egl {

egl_surface::~egl_surface()
{
    // A pbuffer whose make failed holds no surface, so there is nothing to destroy.
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_->handle(), surface_);
}

drawable_size egl_surface::size() const
{
    EGLint width = 0, height = 0;
    eglQuerySurface(display_->handle(), surface_, EGL_WIDTH, &width);
    eglQuerySurface(display_->handle(), surface_, EGL_HEIGHT, &height);
    return {width, height};
}

std::unique_ptr<window_surface> window_surface::create(const egl_display& display, void* config,
                                                       unsigned long x11_window, std::string& error)
{
    const EGLint attributes[] = {EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE};
    EGLSurface surface =
        eglCreateWindowSurface(display.handle(), config, static_cast<EGLNativeWindowType>(x11_window), attributes);
    if (surface == EGL_NO_SURFACE) {
        error = "cannot create a surface for the X11 window (" + egl_error_text() + ")";
        return nullptr;
    }
    return std::unique_ptr<window_surface>(new window_surface(display, surface));
}

void egl_surface::swap_buffers() const { eglSwapBuffers(display_->handle(), surface_); }

bool window_surface::set_swap_interval(int interval) const { return eglSwapInterval(display_->handle(), interval); }

std::unique_ptr<pbuffer_surface> pbuffer_surface::create(const egl_display& display, void* config, drawable_size size,
                                                         std::string& error)
{
    std::unique_ptr<pbuffer_surface> p(new pbuffer_surface(display, config));
    if (!p->make(size, error)) return nullptr;
    return p;
}

bool pbuffer_surface::resize(drawable_size size, std::string& error)
{
    eglDestroySurface(display_->handle(), surface_);
    surface_ = EGL_NO_SURFACE;
    return make(size, error);
}

bool pbuffer_surface::make(drawable_size size, std::string& error)
{
    const EGLint width = size.width < 1 ? 1 : size.width;
    const EGLint height = size.height < 1 ? 1 : size.height;
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_->handle(), config_, attributes);
    // Keeps the size as asked, not as clamped: a 0x0 request makes a 1x1 pbuffer but
    // requested_size() still says 0x0, so a caller comparing sizes sees no change.
    requested_ = size;
    if (surface_ == EGL_NO_SURFACE) {
        error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " pbuffer (" +
                egl_error_text() + ")";
        return false;
    }
    return true;
}

}  // namespace gl_sp_egl
