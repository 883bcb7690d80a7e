#include "platform/egl/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

// Contents: GL entry points by name; the display, config and context; the
// framebuffer object; reading the picture back.

namespace {

// ---------------------------------------------------------------------------
// GL entry points by name. GL_ARB_framebuffer_object and GL 3.0 share the
// unsuffixed names; GL_EXT_framebuffer_object has the same signatures with EXT.

using viewport_fn = void (*)(GLint, GLint, GLsizei, GLsizei);
using pixel_store_fn = void (*)(GLenum, GLint);
using read_pixels_fn = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using finish_fn = void (*)();
using get_error_fn = GLenum (*)();
using get_string_fn = const GLubyte* (*)(GLenum);
using gen_fn = void (*)(GLsizei, GLuint*);
using delete_fn = void (*)(GLsizei, const GLuint*);
using bind_fn = void (*)(GLenum, GLuint);
using storage_fn = void (*)(GLenum, GLenum, GLsizei, GLsizei);
using attach_fn = void (*)(GLenum, GLenum, GLenum, GLuint);
using status_fn = GLenum (*)(GLenum);

constexpr GLenum framebuffer_enum = 0x8D40;         // GL_FRAMEBUFFER
constexpr GLenum renderbuffer_enum = 0x8D41;        // GL_RENDERBUFFER
constexpr GLenum color_attachment0 = 0x8CE0;        // GL_COLOR_ATTACHMENT0
constexpr GLenum depth_attachment = 0x8D00;         // GL_DEPTH_ATTACHMENT
constexpr GLenum framebuffer_complete = 0x8CD5;     // GL_FRAMEBUFFER_COMPLETE
constexpr GLenum rgb8_format = 0x8051;              // GL_RGB8
constexpr GLenum depth_component24_format = 0x81A6; // GL_DEPTH_COMPONENT24

template <typename F>
F gl_entry(const char* name)
{
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

// The framebuffer-object entry points under their unsuffixed or EXT names.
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

    bool complete() const
    {
        return gen_framebuffers && delete_framebuffers && bind_framebuffer && gen_renderbuffers &&
               delete_renderbuffers && bind_renderbuffer && renderbuffer_storage &&
               framebuffer_renderbuffer && check_framebuffer_status;
    }
};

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

// Whether a space-separated extension list holds `name` as a whole word.
bool has_extension(const char* list, const char* name)
{
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

std::string egl_error_text()
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "EGL error 0x%04X", static_cast<unsigned>(eglGetError()));
    return buf;
}

// The first config of the display that is RGB 8-bit with a depth buffer, can
// render desktop GL and, if asked, draw into a pbuffer.
bool choose_config(EGLDisplay display, bool pbuffer, EGLConfig& chosen)
{
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, pbuffer ? EGL_PBUFFER_BIT : 0,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8,
        EGL_GREEN_SIZE, 8,
        EGL_BLUE_SIZE, 8,
        EGL_DEPTH_SIZE, 24,
        EGL_NONE,
    };
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, configs, 64, &count)) return false;
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0, green = 0, blue = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
        if (red == 8 && green == 8 && blue == 8) {
            chosen = configs[i];
            return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The display, config and context

std::unique_ptr<offscreen_gl> offscreen_gl::create(int width, int height, std::string& error,
                                                   target where)
{
    if (width < 1 || height < 1) {
        error = "the picture needs a width and height of at least 1";
        return nullptr;
    }
    std::unique_ptr<offscreen_gl> gl(new offscreen_gl);
    gl->width_ = width;
    gl->height_ = height;

    const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client_extensions, "EGL_MESA_platform_surfaceless")) {
        error = "no EGL display: this EGL has no Mesa surfaceless platform";
        return nullptr;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display on Mesa's surfaceless platform (" + egl_error_text() + ")";
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = "cannot initialise the EGL display (" + egl_error_text() + ")";
        return nullptr;
    }
    gl->display_ = display;  // from here on the destructor terminates it
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "this EGL cannot make desktop OpenGL contexts (" + egl_error_text() + ")";
        return nullptr;
    }

    EGLConfig config = nullptr;
    bool pbuffer = where == target::any && choose_config(display, true, config);
    if (!pbuffer) {
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (!has_extension(extensions, "EGL_KHR_surfaceless_context")) {
            error = "the EGL display offers neither a pbuffer nor surfaceless contexts";
            return nullptr;
        }
        if (!choose_config(display, false, config)) {
            error = "the EGL display has no RGB 8-bit config with a depth buffer for OpenGL";
            return nullptr;
        }
    }

    // GL 2.1 has no profiles, so this is a compatibility context with the
    // fixed-function pipeline and immediate mode.
    const EGLint context_attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 2,
        EGL_CONTEXT_MINOR_VERSION, 1,
        EGL_NONE,
    };
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
    if (context == EGL_NO_CONTEXT) {
        error = "cannot create an OpenGL 2.1 context (" + egl_error_text() + ")";
        return nullptr;
    }
    gl->context_ = context;

    EGLSurface surface = EGL_NO_SURFACE;
    if (pbuffer) {
        const EGLint surface_attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, surface_attributes);
        if (surface == EGL_NO_SURFACE) {
            error = "cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                    " pbuffer (" + egl_error_text() + ")";
            return nullptr;
        }
        gl->surface_ = surface;
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = "cannot make the OpenGL context current (" + egl_error_text() + ")";
        return nullptr;
    }
    if (!pbuffer && !gl->set_up_framebuffer_object(error)) return nullptr;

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
    if (!display_) return;
    if (framebuffer_ != 0) {
        const fbo_entry_points f = load_fbo_entry_points(ext_names_ ? "EXT" : "");
        if (f.complete()) {
            f.bind_framebuffer(framebuffer_enum, 0);
            f.delete_framebuffers(1, &framebuffer_);
            f.delete_renderbuffers(2, renderbuffers_);
        }
    }
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    eglTerminate(display_);
    eglReleaseThread();
}

std::string offscreen_gl::renderer() const
{
    const auto get_string = gl_entry<get_string_fn>("glGetString");
    if (!get_string) return "unknown renderer";
    const GLubyte* name = get_string(GL_RENDERER);
    const GLubyte* version = get_string(GL_VERSION);
    std::string text = name ? reinterpret_cast<const char*>(name) : "unknown renderer";
    if (version) text += std::string(", OpenGL ") + reinterpret_cast<const char*>(version);
    return text;
}

void* offscreen_gl::proc(const char* name) const
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// ---------------------------------------------------------------------------
// The framebuffer object: an RGB 8-bit colour and a 24-bit depth renderbuffer,
// bound for both drawing and reading.

bool offscreen_gl::set_up_framebuffer_object(std::string& error)
{
    const auto get_string = gl_entry<get_string_fn>("glGetString");
    const GLubyte* version = get_string ? get_string(GL_VERSION) : nullptr;
    const char* extensions = get_string ? reinterpret_cast<const char*>(get_string(GL_EXTENSIONS)) : nullptr;
    const bool core = (version && version[0] >= '3' && version[0] <= '9') ||
                      has_extension(extensions, "GL_ARB_framebuffer_object");
    const bool ext = has_extension(extensions, "GL_EXT_framebuffer_object");
    if (!core && !ext) {
        error = "the OpenGL context has no framebuffer objects (needs GL 3.0 or the EXT/ARB extension)";
        return false;
    }
    ext_names_ = !core;
    const fbo_entry_points f = load_fbo_entry_points(ext_names_ ? "EXT" : "");
    if (!f.complete()) {
        error = "the OpenGL context does not give the framebuffer-object entry points";
        return false;
    }
    f.gen_renderbuffers(2, renderbuffers_);
    f.bind_renderbuffer(renderbuffer_enum, renderbuffers_[0]);
    f.renderbuffer_storage(renderbuffer_enum, rgb8_format, width_, height_);
    f.bind_renderbuffer(renderbuffer_enum, renderbuffers_[1]);
    f.renderbuffer_storage(renderbuffer_enum, depth_component24_format, width_, height_);
    f.bind_renderbuffer(renderbuffer_enum, 0);
    f.gen_framebuffers(1, &framebuffer_);
    f.bind_framebuffer(framebuffer_enum, framebuffer_);
    f.framebuffer_renderbuffer(framebuffer_enum, color_attachment0, renderbuffer_enum, renderbuffers_[0]);
    f.framebuffer_renderbuffer(framebuffer_enum, depth_attachment, renderbuffer_enum, renderbuffers_[1]);
    if (f.check_framebuffer_status(framebuffer_enum) != framebuffer_complete) {
        error = "cannot make a complete " + std::to_string(width_) + "x" + std::to_string(height_) +
                " framebuffer object";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reading the picture back

bool offscreen_gl::read_rgb_top_down(std::vector<uint8_t>& pixels, std::string& error) const
{
    const auto pixel_store = gl_entry<pixel_store_fn>("glPixelStorei");
    const auto read_pixels = gl_entry<read_pixels_fn>("glReadPixels");
    const auto finish = gl_entry<finish_fn>("glFinish");
    const auto get_error = gl_entry<get_error_fn>("glGetError");
    if (!pixel_store || !read_pixels || !finish || !get_error) {
        error = "the OpenGL context does not give the entry points to read pixels";
        return false;
    }
    const size_t row = static_cast<size_t>(width_) * 3;
    std::vector<uint8_t> bottom_up(row * static_cast<size_t>(height_));
    finish();
    // Errors left by the drawing are not this read's; a lost context repeats
    // its error, hence the bound.
    for (int i = 0; i < 16 && get_error() != GL_NO_ERROR; ++i) {
    }
    pixel_store(GL_PACK_ALIGNMENT, 1);
    read_pixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    const GLenum status = get_error();
    if (status != GL_NO_ERROR) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "reading the pixels failed (GL error 0x%04X)", status);
        error = buf;
        return false;
    }
    pixels.resize(bottom_up.size());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * row,
                    bottom_up.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
    }
    return true;
}
