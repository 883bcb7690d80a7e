#pragma once

// The constants of the field model's formulas (field_model.h): pi and pi^2,
// F_B's divisor 0.09 pi, mu0 as its 32-bit value, and the length scale 0.3.

#include <numbers>

namespace field_constants {

constexpr double pi = std::numbers::pi;
constexpr double pi_squared = 9.869604401089358;
constexpr double b_divisor = 0.2827433388230814;  // 0.09 pi
constexpr double mu0 = static_cast<double>(1.256637e-6f);
constexpr double length_scale = 0.3;

}  // namespace field_constants
