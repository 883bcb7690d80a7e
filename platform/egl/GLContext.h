#pragma once

// An EGL display + context + surface for one GL view. No EGL types here.
// The context is current in at most one thread at a time; the caller
// (BGLView) serialises use with its own mutex.

#include <cstdint>
#include <memory>
#include <string>

namespace gl_sp_egl {

class GLContext {
public:
    // x11Display: Qt's X11 Display*, with `window` the X window to draw in.
    // Null display: headless, on Mesa's surfaceless platform with a pbuffer
    // of width x height. options: BGL_* bits. Null plus *error on failure.
    static std::unique_ptr<GLContext> create(void* x11Display, unsigned long window, int width,
                                             int height, uint32_t options, std::string* error);
    ~GLContext();

    // Makes the context current in the calling thread. Headless, the pbuffer
    // is made anew when (width, height) differs from its size. Sets the
    // viewport the first time and whenever the surface size changed.
    bool makeCurrent(int width, int height);
    // Leaves no context current in the calling thread.
    void release();
    void swapBuffers();

private:
    GLContext();
    struct Impl;
    std::unique_ptr<Impl> fImpl;
};

}  // namespace gl_sp_egl
