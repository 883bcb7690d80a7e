#pragma once

// The text of one probe, as gl_sp_probe prints it and the viewer's probe
// panel shows it: a readable table, or one JSON
// object on one line with the keys x y z r theta phi psi, B J JxB (Cartesian
// [x, y, z]), B_spherical J_spherical JxB_spherical ([r, theta, phi]),
// B_magnitude J_magnitude JxB_magnitude, n, and not_defined (each value that
// is null, with why).

#include "render/field/probe.h"

#include <cstdint>
#include <string>

std::string probe_table(const field_probe& p, int index);
std::string probe_json(const field_probe& p, int32_t n);

// What the numbers are in, one line.
std::string probe_units_line(int32_t n);
