/*
 * Gives one view its context and the surface to go with it, a window's or a pbuffer's. create
 * picks one of the two for good, and surface() hides the choice from most of the other methods.
 * New sizes and swap intervals take effect in make_current, which compares them with what it
 * applied last. Drawing therefore starts with make_current and ends with swap_buffers and release.
 */
#include "platform/egl/view_context.h"

#include "platform/InterfaceDefs.h"
#include "platform/egl/egl_context.h"
#include "platform/egl/egl_support.h"
#include "platform/egl/egl_surface.h"

namespace gl_sp_egl {

namespace {

using viewport_fn = void (*)(int x, int y, int width, int height);

}  // namespace

view_context::view_context() = default;

view_context::~view_context()
{
    if (context_ && context_->is_current()) context_->release();
}

std::unique_ptr<view_context> view_context::create(void* x11_display, unsigned long x11_window, drawable_size size,
                                                   uint32_t options, std::string& error)
{
    const bool headless = x11_display == nullptr;
    std::unique_ptr<view_context> v(new view_context);
    v->display_ = egl_display::open(headless ? egl_platform::surfaceless : egl_platform::x11, x11_display,
                                    display_lifetime::shared, error);
    if (!v->display_) return nullptr;
    config_request request;
    request.surface = headless ? surface_kind::pbuffer : surface_kind::window;
    request.alpha = (options & BGL_ALPHA) ? alpha_channel::with : alpha_channel::without;
    // With only BGL_DEPTH set, the request is for 24 depth bits, no stencil and no alpha.
    request.depth_bits = (options & BGL_DEPTH) ? 24 : 0;
    request.stencil_bits = (options & BGL_STENCIL) ? 8 : 0;
    v->config_ = v->display_->choose_config(request);
    if (!v->config_) {
        error = "the EGL display has no RGB config for OpenGL with the view's buffers";
        return nullptr;
    }
    v->context_ = egl_context::create(*v->display_, v->config_, error);
    if (!v->context_) return nullptr;
    if (headless) {
        v->pbuffer_ = pbuffer_surface::create(*v->display_, v->config_, size, error);
        if (!v->pbuffer_) return nullptr;
    } else {
        v->window_ = window_surface::create(*v->display_, v->config_, x11_window, error);
        if (!v->window_) return nullptr;
    }
    // make_current calls glViewport without checking the pointer, so its absence has to fail here.
    if (!eglGetProcAddress("glViewport")) {
        error = "the OpenGL context has no glViewport";
        return nullptr;
    }
    return v;
}

const egl_surface* view_context::surface() const
{
    if (window_) return window_.get();
    return pbuffer_.get();
}

bool view_context::make_current(drawable_size view_size)
{
    std::string error;  // the caller has no use for the reason
    // Comes before the context is made current, since a pbuffer must not be current while it is
    // replaced. An empty view size keeps the old pbuffer.
    if (pbuffer_ && view_size != pbuffer_->requested_size() && view_size.width > 0 && view_size.height > 0) {
        if (!pbuffer_->resize(view_size, error)) return false;
    }
    if (!context_->make_current(surface())) return false;
    if (window_ && !swap_interval_set_) {
        window_->set_swap_interval(swap_interval_);
        swap_interval_set_ = true;
    }
    // viewport_ starts at -1 by -1, which no surface has, so the first call sets the viewport. The
    // size is asked of EGL because a window can change size on its own.
    const drawable_size current = surface()->size();
    if (current != viewport_) {
        gl_entry<viewport_fn>("glViewport")(0, 0, current.width, current.height);
        viewport_ = current;
    }
    return true;
}

void view_context::release() { context_->release(); }

void view_context::swap_buffers() { surface()->swap_buffers(); }

void view_context::set_swap_interval(int interval)
{
    swap_interval_ = interval;
    // Only marks the interval as pending: eglSwapInterval needs the surface current, so the next
    // make_current applies it, and only for a window.
    swap_interval_set_ = false;
}

void* view_context::proc(const char* name) const { return context_->proc(name); }

drawable_size view_context::max_viewport_size() const { return context_->max_viewport_size(); }

drawable_size view_context::max_pbuffer_size() const { return display_->max_pbuffer_size(config_); }

}  // namespace gl_sp_egl
