#pragma once

// The drawable of a surfaceless context where the display offers no pbuffer:
// a framebuffer object with an RGB 8-bit colour and a 24-bit depth
// renderbuffer, bound for both drawing and reading. Made and destroyed with
// its context current on the calling thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/egl/egl_display.h"

namespace gl_sp_egl {

class framebuffer_object {
public:
    // Uses GL 3.0's or GL_ARB_framebuffer_object's entry points, else
    // GL_EXT_framebuffer_object's. On failure returns nullptr and sets `error`.
    static std::unique_ptr<framebuffer_object> create(drawable_size size, std::string& error);
    // Binds the default framebuffer again and deletes the objects.
    ~framebuffer_object();
    framebuffer_object(const framebuffer_object&) = delete;
    framebuffer_object& operator=(const framebuffer_object&) = delete;

private:
    framebuffer_object() = default;

    bool ext_names_ = false;  // the EXT-suffixed entry points
    uint32_t framebuffer_ = 0;
    uint32_t renderbuffers_[2] = {0, 0};  // colour, depth
};

}  // namespace gl_sp_egl
