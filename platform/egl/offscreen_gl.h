#pragma once

// An offscreen desktop OpenGL context on Mesa's surfaceless EGL platform: it
// needs no X server and no DISPLAY, so the scene can be drawn on a headless
// server (Mesa's software renderer does the work where there is no GPU).
//
// The context is a legacy compatibility-profile context (GL 2.1 is asked for),
// RGB 8-bit with a depth buffer, drawing into a pbuffer of the requested size
// or, where no pbuffer is offered, into a framebuffer object of a surfaceless
// context. The viewport covers the whole picture.
//
// This file calls GL only through entry points fetched with eglGetProcAddress,
// never by name, so it serves both an executable that links the real GL and
// one that links the recording GL (glrecord/) and forwards to Mesa itself.
//
// One context at a time per process: the destructor terminates the EGL
// display. Create, use and destroy it on one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class offscreen_gl {
public:
    enum class target {
        any,                 // a pbuffer if the display offers one, else a framebuffer object
        framebuffer_object,  // always a framebuffer object on a surfaceless context
    };

    // Makes the context and leaves it current on the calling thread. On failure
    // returns nullptr and sets `error` to one line saying what was missing.
    static std::unique_ptr<offscreen_gl> create(int width, int height, std::string& error,
                                                target where = target::any);
    ~offscreen_gl();
    offscreen_gl(const offscreen_gl&) = delete;
    offscreen_gl& operator=(const offscreen_gl&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool uses_framebuffer_object() const { return framebuffer_ != 0; }
    // GL_RENDERER and GL_VERSION of the context, for labels.
    std::string renderer() const;

    // The context's entry point of this name (core GL 1.1 functions included),
    // or nullptr.
    void* proc(const char* name) const;

    // Waits for the drawing to finish and returns the picture as width * height
    // RGB triples, top row first (GL's row 0 is the bottom one).
    bool read_rgb_top_down(std::vector<uint8_t>& pixels, std::string& error) const;

private:
    offscreen_gl() = default;
    bool set_up_framebuffer_object(std::string& error);

    int width_ = 0;
    int height_ = 0;
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    void* surface_ = nullptr;  // EGLSurface, or nullptr with a framebuffer object
    uint32_t framebuffer_ = 0;
    bool ext_names_ = false;  // framebuffer objects through GL_EXT_framebuffer_object
    uint32_t renderbuffers_[2] = {0, 0};  // colour, depth
};
