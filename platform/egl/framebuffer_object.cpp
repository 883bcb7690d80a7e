/*
 * Builds a framebuffer object with a colour and a depth renderbuffer as the drawing target of the
 * current context, and deletes it again. create first settles whether the context offers the
 * unsuffixed or the EXT functions, loads that family, then allocates, attaches and checks
 * completeness. The choice is kept in the object because the destructor looks the functions up
 * afresh. Both ends call GL, so the owning context must be current each time.
 */
#include "platform/egl/framebuffer_object.h"

#include <GL/gl.h>

#include "platform/egl/egl_support.h"

namespace gl_sp_egl {

namespace {

// GL_ARB_framebuffer_object and GL 3.0 share the unsuffixed names;
// GL_EXT_framebuffer_object has the same signatures with EXT.
using get_string_fn = const GLubyte* (*)(GLenum);
using gen_fn = void (*)(GLsizei, GLuint*);
using delete_fn = void (*)(GLsizei, const GLuint*);
using bind_fn = void (*)(GLenum, GLuint);
using storage_fn = void (*)(GLenum, GLenum, GLsizei, GLsizei);
using attach_fn = void (*)(GLenum, GLenum, GLenum, GLuint);
using status_fn = GLenum (*)(GLenum);

// The EXT extension defines its enums with the same values, so one set serves both families of
// names.
constexpr GLenum framebuffer_enum = 0x8D40;          // GL_FRAMEBUFFER
constexpr GLenum renderbuffer_enum = 0x8D41;         // GL_RENDERBUFFER
constexpr GLenum color_attachment0 = 0x8CE0;         // GL_COLOR_ATTACHMENT0
constexpr GLenum depth_attachment = 0x8D00;          // GL_DEPTH_ATTACHMENT
constexpr GLenum framebuffer_complete = 0x8CD5;      // GL_FRAMEBUFFER_COMPLETE
constexpr GLenum rgb8_format = 0x8051;               // GL_RGB8
constexpr GLenum depth_component24_format = 0x81A6;  // GL_DEPTH_COMPONENT24

struct fbo_entry_points {
    gen_fn gen_framebuffers;
    delete_fn delete_framebuffers;
    bind_fn bind_framebuffer;
    gen_fn gen_renderbuffers;
    delete_fn delete_renderbuffers;
    bind_fn bind_renderbuffer;
    storage_fn renderbuffer_storage;
    attach_fn framebuffer_renderbuffer;
    status_fn check_framebuffer_status;

    // One missing function is enough to refuse the family, so a caller that has checked this can
    // use them without further null checks.
    bool complete() const
    {
        return gen_framebuffers && delete_framebuffers && bind_framebuffer && gen_renderbuffers &&
               delete_renderbuffers && bind_renderbuffer && renderbuffer_storage && framebuffer_renderbuffer &&
               check_framebuffer_status;
    }
};

// Appends the suffix to each base name: with "EXT", glGenFramebuffers is looked up as
// glGenFramebuffersEXT.
fbo_entry_points load_fbo_entry_points(const char* suffix)
{
    auto get = [suffix](const char* base) {
        std::string name = base;
        name += suffix;
        return eglGetProcAddress(name.c_str());
    };
    fbo_entry_points f{};
    f.gen_framebuffers = reinterpret_cast<gen_fn>(get("glGenFramebuffers"));
    f.delete_framebuffers = reinterpret_cast<delete_fn>(get("glDeleteFramebuffers"));
    f.bind_framebuffer = reinterpret_cast<bind_fn>(get("glBindFramebuffer"));
    f.gen_renderbuffers = reinterpret_cast<gen_fn>(get("glGenRenderbuffers"));
    f.delete_renderbuffers = reinterpret_cast<delete_fn>(get("glDeleteRenderbuffers"));
    f.bind_renderbuffer = reinterpret_cast<bind_fn>(get("glBindRenderbuffer"));
    f.renderbuffer_storage = reinterpret_cast<storage_fn>(get("glRenderbufferStorage"));
    f.framebuffer_renderbuffer = reinterpret_cast<attach_fn>(get("glFramebufferRenderbuffer"));
    f.check_framebuffer_status = reinterpret_cast<status_fn>(get("glCheckFramebufferStatus"));
    return f;
}

}  // namespace

std::unique_ptr<framebuffer_object> framebuffer_object::create(drawable_size size, std::string& error)
{
    const auto get_string = gl_entry<get_string_fn>("glGetString");
    const GLubyte* version = get_string ? get_string(GL_VERSION) : nullptr;
    const char* extensions = get_string ? reinterpret_cast<const char*>(get_string(GL_EXTENSIONS)) : nullptr;
    // Judges the version by its first character: "4.6" passes on its '4', while "2.1" does not and
    // needs one of the extensions.
    const bool core =
        (version && version[0] >= '3' && version[0] <= '9') || has_extension(extensions, "GL_ARB_framebuffer_object");
    const bool ext = has_extension(extensions, "GL_EXT_framebuffer_object");
    // Checked before loading, because eglGetProcAddress may return a non-null pointer for a
    // function the context does not support.
    if (!core && !ext) {
        error = "the OpenGL context has no framebuffer objects (needs GL 3.0 or the EXT/ARB extension)";
        return nullptr;
    }
    const fbo_entry_points f = load_fbo_entry_points(core ? "" : "EXT");
    if (!f.complete()) {
        error = "the OpenGL context does not give the framebuffer-object entry points";
        return nullptr;
    }
    std::unique_ptr<framebuffer_object> fbo(new framebuffer_object);
    // Set before any GL object exists, so that after a failed completeness check the destructor
    // deletes them through the same functions that made them.
    fbo->ext_names_ = !core;
    f.gen_renderbuffers(2, fbo->renderbuffers_);
    f.bind_renderbuffer(renderbuffer_enum, fbo->renderbuffers_[0]);
    f.renderbuffer_storage(renderbuffer_enum, rgb8_format, size.width, size.height);
    f.bind_renderbuffer(renderbuffer_enum, fbo->renderbuffers_[1]);
    f.renderbuffer_storage(renderbuffer_enum, depth_component24_format, size.width, size.height);
    f.bind_renderbuffer(renderbuffer_enum, 0);
    f.gen_framebuffers(1, &fbo->framebuffer_);
    // Left bound on success: later drawing and reading in this context go to this object, not to a
    // surface.
    f.bind_framebuffer(framebuffer_enum, fbo->framebuffer_);
    f.framebuffer_renderbuffer(framebuffer_enum, color_attachment0, renderbuffer_enum, fbo->renderbuffers_[0]);
    f.framebuffer_renderbuffer(framebuffer_enum, depth_attachment, renderbuffer_enum, fbo->renderbuffers_[1]);
    if (f.check_framebuffer_status(framebuffer_enum) != framebuffer_complete) {
        error = "cannot make a complete " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                " framebuffer object";
        return nullptr;
    }
    return fbo;
}

framebuffer_object::~framebuffer_object()
{
    const fbo_entry_points f = load_fbo_entry_points(ext_names_ ? "EXT" : "");
    if (!f.complete()) return;
    // Unbinds and deletes the framebuffer first, so the renderbuffers are no longer attached to it
    // when they go.
    f.bind_framebuffer(framebuffer_enum, 0);
    f.delete_framebuffers(1, &framebuffer_);
    f.delete_renderbuffers(2, renderbuffers_);
}

}  // namespace gl_sp_egl
