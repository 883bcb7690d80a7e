#pragma once

// An offscreen desktop OpenGL context on Mesa's surfaceless EGL platform: it
// needs no X server and no DISPLAY, so the scene can be drawn on a headless
// server (Mesa's software renderer does the work where there is no GPU).
//
// The EGL module's context (egl_context.h) on an RGB 8-bit config with a
// depth buffer, drawing into a pbuffer of the requested size or, where no
// pbuffer is offered, into a framebuffer object of a surfaceless context. The
// viewport covers the whole picture.
//
// GL is reached only through entry points fetched with eglGetProcAddress,
// never by name, so this serves both an executable that links the real GL and
// one that links the recording GL (glrecord/) and forwards to Mesa itself.
//
// One context at a time per process: the destructor terminates the EGL
// display. Create, use and destroy it on one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/egl/egl_display.h"

namespace gl_sp_egl {
class egl_context;
class framebuffer_object;
class pbuffer_surface;
}  // namespace gl_sp_egl

class offscreen_gl {
public:
    enum class target {
        any,                 // a pbuffer if the display offers one, else a framebuffer object
        framebuffer_object,  // always a framebuffer object on a surfaceless context
    };

    // Makes the context and leaves it current on the calling thread. On failure
    // returns nullptr and sets `error` to one line saying what was missing.
    static std::unique_ptr<offscreen_gl> create(int width, int height, std::string& error, target where = target::any);
    ~offscreen_gl();
    offscreen_gl(const offscreen_gl&) = delete;
    offscreen_gl& operator=(const offscreen_gl&) = delete;

    int width() const { return size_.width; }
    int height() const { return size_.height; }
    bool uses_framebuffer_object() const { return framebuffer_ != nullptr; }
    // GL_RENDERER and GL_VERSION of the context, for labels.
    std::string renderer() const;

    // The context's entry point of this name (core GL 1.1 functions included),
    // or nullptr.
    void* proc(const char* name) const;

    // The largest viewport the GL draws into (GL_MAX_VIEWPORT_DIMS), and the
    // largest pbuffer the chosen config offers (both 0 with a framebuffer
    // object on a config without pbuffers).
    gl_sp_egl::drawable_size max_viewport_size() const;
    gl_sp_egl::drawable_size max_pbuffer_size() const;

    // Waits for the drawing to finish and returns the picture as width * height
    // RGB triples, top row first (GL's row 0 is the bottom one).
    bool read_rgb_top_down(std::vector<uint8_t>& pixels, std::string& error) const;

private:
    offscreen_gl();

    gl_sp_egl::drawable_size size_;
    void* config_ = nullptr;  // EGLConfig
    // Destroyed bottom up: the framebuffer object needs the context, every
    // part needs the display.
    std::unique_ptr<gl_sp_egl::egl_display> display_;
    std::unique_ptr<gl_sp_egl::egl_context> context_;
    std::unique_ptr<gl_sp_egl::pbuffer_surface> pbuffer_;
    std::unique_ptr<gl_sp_egl::framebuffer_object> framebuffer_;
};
