/*
 * Decodes a PNG with libpng's simplified API in two steps: the header gives the size, then the
 * pixels go into a buffer allocated to fit.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <cstring>

namespace test_support {

bool read_png(const std::string& path, rgb_image& image, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + png.message;
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which takes its three bytes per pixel from it.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // Row stride 0: rows packed, top row first.
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace test_support
