/*
 * Sets up a current OpenGL context with no window and reads its picture back. create works in
 * order of dependency: display, config, context, pbuffer where there is one, make current,
 * framebuffer object otherwise, viewport. A step that fails returns null, and the partly filled
 * object is torn down by the same destructor that serves a finished one. The remaining methods
 * pass on to the context, the display or the readback and rely on create having succeeded.
 */
#include "platform/egl/offscreen_gl.h"

#include <GL/gl.h>

#include "platform/egl/egl_context.h"
#include "platform/egl/egl_support.h"
#include "platform/egl/egl_surface.h"
#include "platform/egl/framebuffer_object.h"
#include "platform/egl/pixel_readback.h"

using namespace gl_sp_egl;

namespace {

using viewport_fn = void (*)(GLint, GLint, GLsizei, GLsizei);

}  // namespace

// Defined here because the header only declares some of the classes the unique_ptr members own,
// and deleting them needs the full types.
offscreen_gl::offscreen_gl() = default;

std::unique_ptr<offscreen_gl> offscreen_gl::create(int width, int height, std::string& error, target where)
{
    // Refused here because pbuffer_surface would raise a 0 to 1, and the picture would no longer
    // match size_.
    if (width < 1 || height < 1) {
        error = "the picture needs a width and height of at least 1";
        return nullptr;
    }
    std::unique_ptr<offscreen_gl> gl(new offscreen_gl);
    gl->size_ = {width, height};
    gl->display_ = egl_display::open(egl_platform::surfaceless, nullptr, display_lifetime::terminate_on_close, error);
    if (!gl->display_) return nullptr;
    const egl_display& display = *gl->display_;

    config_request request;  // RGB 8-bit with a 24-bit depth buffer
    if (where == target::any) {
        request.surface = surface_kind::pbuffer;
        gl->config_ = display.choose_config(request);
    }
    // Must be taken before the fallback below fills config_ too; null here means a framebuffer
    // object was asked for or no pbuffer config was found.
    const bool pbuffer = gl->config_ != nullptr;
    if (!pbuffer) {
        if (!display.has_extension("EGL_KHR_surfaceless_context")) {
            error = "the EGL display offers neither a pbuffer nor surfaceless contexts";
            return nullptr;
        }
        request.surface = surface_kind::none;
        gl->config_ = display.choose_config(request);
        if (!gl->config_) {
            error = "the EGL display has no RGB 8-bit config with a depth buffer for OpenGL";
            return nullptr;
        }
    }

    gl->context_ = egl_context::create(display, gl->config_, error);
    if (!gl->context_) return nullptr;
    if (pbuffer) {
        gl->pbuffer_ = pbuffer_surface::create(display, gl->config_, gl->size_, error);
        if (!gl->pbuffer_) return nullptr;
    }
    if (!gl->context_->make_current(gl->pbuffer_.get())) {
        error = "cannot make the OpenGL context current (" + egl_error_text() + ")";
        return nullptr;
    }
    if (!pbuffer) {
        gl->framebuffer_ = framebuffer_object::create(gl->size_, error);
        if (!gl->framebuffer_) return nullptr;
    }

    const auto viewport = gl_entry<viewport_fn>("glViewport");
    if (!viewport) {
        error = "the OpenGL context has no glViewport";
        return nullptr;
    }
    viewport(0, 0, width, height);
    return gl;
}

offscreen_gl::~offscreen_gl()
{
    // The framebuffer object makes GL calls as it goes, so it is destroyed before the context is
    // released. context_ is null when create failed early.
    framebuffer_.reset();
    if (context_) context_->release();
}

std::string offscreen_gl::renderer() const { return context_->renderer(); }

void* offscreen_gl::proc(const char* name) const { return context_->proc(name); }

drawable_size offscreen_gl::max_viewport_size() const { return context_->max_viewport_size(); }

drawable_size offscreen_gl::max_pbuffer_size() const { return display_->max_pbuffer_size(config_); }

bool offscreen_gl::read_rgb_top_down(std::vector<uint8_t>& pixels, std::string& error) const
{
    return gl_sp_egl::read_rgb_top_down(size_, pixels, error);
}
