/*
 * Creates and owns one OpenGL 2.1 context on a display it only borrows. Creation relies on desktop
 * GL being bound on the calling thread, which egl_display::open does for the thread it runs on;
 * make_current binds it again for its own thread. The renderer and viewport queries look up their
 * GL functions by name at run time and ask whichever context is current, so make_current has to
 * come first.
 */
#include "platform/egl/egl_context.h"

#include <GL/gl.h>

#include "platform/egl/egl_support.h"
#include "platform/egl/egl_surface.h"

namespace gl_sp_egl {

namespace {

using get_string_fn = const GLubyte* (*)(GLenum);
using get_integerv_fn = void (*)(GLenum, GLint*);

}  // namespace

std::unique_ptr<egl_context> egl_context::create(const egl_display& display, void* config, std::string& error)
{
    // Below GL 3.2 EGL ignores the profile and the version alone decides: a
    // 2.1 request gives a compatibility context.
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,
        2,
        EGL_CONTEXT_MINOR_VERSION,
        1,
        EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE,
    };
    EGLContext context = eglCreateContext(display.handle(), config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        error = "cannot create an OpenGL 2.1 context (" + egl_error_text() + ")";
        return nullptr;
    }
    // The wrapper is built only once a context exists, so the destructor has a real handle to
    // destroy.
    std::unique_ptr<egl_context> c(new egl_context);
    c->display_ = &display;
    c->context_ = context;
    return c;
}

egl_context::~egl_context()
{
    // Only a context current on this thread is unbound; another context current here is left in
    // place.
    if (is_current()) release();
    eglDestroyContext(display_->handle(), context_);
}

bool egl_context::make_current(const egl_surface* surface) const
{
    eglBindAPI(EGL_OPENGL_API);
    // One surface serves for drawing and reading. Without a surface, EGL accepts the call only
    // where it supports surfaceless contexts.
    EGLSurface s = surface ? surface->handle() : EGL_NO_SURFACE;
    return eglMakeCurrent(display_->handle(), s, s, context_);
}

void egl_context::release() const
{
    eglMakeCurrent(display_->handle(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool egl_context::is_current() const { return eglGetCurrentContext() == context_; }

void* egl_context::proc(const char* name) const { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

std::string egl_context::renderer() const
{
    const auto get_string = gl_entry<get_string_fn>("glGetString");
    if (!get_string) return "unknown renderer";
    const GLubyte* name = get_string(GL_RENDERER);
    const GLubyte* version = get_string(GL_VERSION);
    // Either string may be null. A name "R" with version "2.1" gives "R, OpenGL 2.1"; a null name
    // still gets the version appended.
    std::string text = name ? reinterpret_cast<const char*>(name) : "unknown renderer";
    if (version) text += std::string(", OpenGL ") + reinterpret_cast<const char*>(version);
    return text;
}

drawable_size egl_context::max_viewport_size() const
{
    const auto get_integerv = gl_entry<get_integerv_fn>("glGetIntegerv");
    // Stays 0 x 0 when the entry point is not found.
    GLint dims[2] = {0, 0};
    if (get_integerv) get_integerv(GL_MAX_VIEWPORT_DIMS, dims);
    return {dims[0], dims[1]};
}

}  // namespace gl_sp_egl
