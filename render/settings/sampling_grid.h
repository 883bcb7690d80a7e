#pragma once

// Where the display settings put the grid points: the radius of shell index
// i, the polar angle of row j and the azimuth of step k, for a grid of `rez`
// rows, steps and (all shells drawn) shells, each rounded to a float once
// from its double-precision expression. The one place these positions are
// written, for the walk that draws a frame, the slices that compute it apart,
// and the ranges of its colours.

#include <cstdint>
#include <numbers>

namespace sampling_grid {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2 * std::numbers::pi;
constexpr double half_pi = std::numbers::pi / 2;
// The outermost shell's radius: the shells are 10 / rez apart.
constexpr double extent = 10.0;

// `shell` is the shell distance plus the shell index, which may lie outside
// 0 .. rez - 1 when the drawn shell is moved.
inline float shell_radius(int32_t rez, int64_t shell)
{
    return static_cast<float>((extent / rez) * static_cast<double>(shell));
}
inline float row_theta(int32_t rez, int32_t j) { return static_cast<float>((pi / rez) * j); }
inline float step_phi(int32_t rez, int32_t k) { return static_cast<float>((two_pi / rez) * k); }

// Rows beyond the equator are those that `render_half` leaves out.
inline bool beyond_equator(float theta) { return static_cast<double>(theta) > half_pi; }

}  // namespace sampling_grid
