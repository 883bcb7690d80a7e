#pragma once

// How a traced line winds: its turns about the z axis (the total change of
// the azimuth phi over 2 pi) and about the core circle of its shell, the
// circle rho = k + 1/2, z = 0 where psi = 1 (the total change of the
// poloidal angle atan2(z, rho - (k + 1/2)) over 2 pi), with rho the distance
// from the z axis.
//
// A closed line is taken as the closed polygon of its points (the last joined
// to the first). Both angles are then continuous on the polygon away from the
// z axis and the core circle, and their total changes are whole turns: the
// turns about the z axis are the polygon's winding number about the axis
// (each edge subtends an angle below pi about it, summed exactly), the turns
// about the core its linking number with the core circle. An edge whose
// poloidal angle changes by more than an eighth of a turn is split along the
// straight edge until no piece does, so a step that passes near the core is
// still counted right. An open line's turns are the same sums along it, in
// fractions of a turn.
//
// The rotational transform is turns_core / turns_z: poloidal turns per turn
// about the axis.
//
// Pure functions; any thread.

#include "render/field/physical_field.h"

#include <cstddef>
#include <cstdint>

struct line_turns {
    double turns_z = 0.0;
    double turns_core = 0.0;
    // An edge passed through the z axis or the core circle (to rounding), or
    // a point was not finite: the turns are not defined.
    bool defined = true;
};

enum class polygon_kind : uint8_t { open, closed };

// The turns of the polyline `points[0 .. count)` about the z axis and about
// the core circle of radius `core_radius` in the plane z = 0.
line_turns turns_of(const vec3d* points, size_t count, polygon_kind kind, double core_radius);

// The core radius of shell k.
inline double core_radius_of_shell(int64_t shell) { return static_cast<double>(shell) + 0.5; }

// The shell a point lies in: the whole part of its radius.
int64_t shell_of(const vec3d& p);
