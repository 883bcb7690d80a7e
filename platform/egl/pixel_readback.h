#pragma once

// Reading the picture of the current context back.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/egl/egl_display.h"

namespace gl_sp_egl {

// Waits for the drawing to finish and returns the bottom-left `size` of the
// current read buffer as width * height RGB triples, top row first (GL's row
// 0 is the bottom one). Errors the drawing left are not this read's and are
// dropped first.
bool read_rgb_top_down(drawable_size size, std::vector<uint8_t>& pixels, std::string& error);

}  // namespace gl_sp_egl
