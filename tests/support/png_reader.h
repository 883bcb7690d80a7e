#pragma once

// Reads a PNG back for the tests, in the snapshot tool's own convention: RGB
// triples, top row first, so pixel (x, y_top) is at 3 * (y_top * width + x).

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // The pixel at window coordinates (x, y) counted from the bottom-left
    // corner, as GL counts them.
    const uint8_t* from_bottom(int x, int y) const
    {
        return rgb.data() + 3 * (static_cast<size_t>(height - 1 - y) * width + x);
    }
};

// False, with `error` set, if the file is missing or not a PNG.
bool read_png(const std::string& path, rgb_image& image, std::string& error);

}  // namespace test_support
