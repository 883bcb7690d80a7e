#pragma once

// The per-axis arithmetic of the glyph operations, shared by the operations
// themselves (GL_vector.cpp, vector_algebra.cpp) and by the frame drawing,
// which applies them to whole chains without making the intermediate points.
// Each function is the exact sequence of double operations and float
// roundings of its operation, so both users get the same bits.

#include <cmath>

namespace glyph_arithmetic {

// Lengths and direction components below this are treated as zero.
constexpr float tiny_threshold = 0.0001f;

// One axis of the tip of k * (tip - origin) attached at origin.
inline float scaled_tip(float k, float tip, float origin)
{
    const float d = static_cast<float>(static_cast<double>(k) * (static_cast<double>(tip) - origin));
    return static_cast<float>(static_cast<double>(origin) + d);
}

// One axis of the tip of the sum of three vectors attached at a's origin:
// (a.tip + (b.tip - b.origin)) + (c.tip - c.origin), b's difference rounded
// to float before it is added.
inline float summed_tip(float a_tip, float b_tip, float b_origin, float c_tip, float c_origin)
{
    const float b = static_cast<float>(static_cast<double>(b_tip) - b_origin);
    return static_cast<float>((static_cast<double>(a_tip) + b) + (static_cast<double>(c_tip) - c_origin));
}

// The tip that gives the glyph origin -> tip unit length: the difference
// divided by its length (by 1 below the threshold), components below the
// threshold dropped to exactly 0.
inline void unit_tip(const float origin[3], const float tip[3], float out[3])
{
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = static_cast<float>(static_cast<double>(tip[i]) - origin[i]);
    const double dx = d[0], dy = d[1], dz = d[2];
    const float len = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    const double divisor = len < tiny_threshold ? 1.0 : static_cast<double>(len);
    for (int i = 0; i < 3; ++i) {
        float u = static_cast<float>(static_cast<double>(d[i]) / divisor);
        if (std::fabs(u) < tiny_threshold) u = 0.0f;
        out[i] = static_cast<float>(static_cast<double>(origin[i]) + u);
    }
}

}  // namespace glyph_arithmetic
