#pragma once

// Pieces of JSON text for the tools' --json output: numbers that read back as
// the same double, and null for a value that is not defined (or not finite).

#include "render/field/physical_field.h"

#include <string>

// The shortest text that reads back as the same double.
std::string shortest_number(double v);
// The same, or null when it is not finite.
std::string json_number(double v);
// [x, y, z]
std::string json_triple(double a, double b, double c);
inline std::string json_triple(const vec3d& v) { return json_triple(v.x, v.y, v.z); }
// A string with its quotes, backslashes and control characters escaped.
std::string json_string(const std::string& text);
