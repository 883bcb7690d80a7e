/*
 * Reads the current context's picture through functions looked up at run time, first into a
 * temporary bottom-up buffer and then, row by row and flipped, into the caller's vector.
 */
#include "platform/egl/pixel_readback.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "platform/egl/egl_support.h"

namespace gl_sp_egl {

namespace {

using pixel_store_fn = void (*)(GLenum, GLint);
using read_pixels_fn = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using finish_fn = void (*)();
using get_error_fn = GLenum (*)();

}  // namespace

bool read_rgb_top_down(drawable_size size, std::vector<uint8_t>& pixels, std::string& error)
{
    const auto pixel_store = gl_entry<pixel_store_fn>("glPixelStorei");
    const auto read_pixels = gl_entry<read_pixels_fn>("glReadPixels");
    const auto finish = gl_entry<finish_fn>("glFinish");
    const auto get_error = gl_entry<get_error_fn>("glGetError");
    if (!pixel_store || !read_pixels || !finish || !get_error) {
        error = "the OpenGL context does not give the entry points to read pixels";
        return false;
    }
    const size_t row = static_cast<size_t>(size.width) * 3;
    std::vector<uint8_t> bottom_up(row * static_cast<size_t>(size.height));
    finish();
    // A lost context repeats its error, hence the bound.
    for (int i = 0; i < 16 && get_error() != GL_NO_ERROR; ++i) {}
    // Rows must be tightly packed: at the default alignment of 4, a width of 5 would pad each
    // 15-byte row to 16 and overrun the buffer.
    pixel_store(GL_PACK_ALIGNMENT, 1);
    read_pixels(0, 0, size.width, size.height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    const GLenum status = get_error();
    if (status != GL_NO_ERROR) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "reading the pixels failed (GL error 0x%04X)", status);
        error = buf;
        return false;
    }
    // Reached only on success, so a failed read leaves the caller's pixels as they were.
    pixels.resize(bottom_up.size());
    for (int y = 0; y < size.height; ++y) {
        // With a height of 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0.
        std::memcpy(pixels.data() + static_cast<size_t>(y) * row,
                    bottom_up.data() + static_cast<size_t>(size.height - 1 - y) * row, row);
    }
    return true;
}

}  // namespace gl_sp_egl
