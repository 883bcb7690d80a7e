#pragma once

// Where a traced line crosses the half-plane phi = 0 (y = 0, x > 0): each
// point drawn in the half-plane's own coordinates (rho, z), rho = x there the
// distance from the z axis. A line's points are joined by straight edges, as
// drawn; a crossing is where an edge's y changes sign (an edge from y > 0 to
// y <= 0 or the other way, so a point on the plane is counted once), at the
// point of the edge where y = 0, kept when its x is positive. A closed line's
// edge from its last point back to its first counts too.
//
// Pure functions; any thread.

#include "render/field/physical_field.h"
#include "render/field/winding.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct puncture_point {
    double rho;
    double z;
    int8_t direction;  // +1 crossing towards y > 0 (phi growing), -1 the other way
};

// Appends the crossings of points[0 .. count) to `out`, in order along the line.
void append_punctures(const vec3d* points, size_t count, polygon_kind kind, std::vector<puncture_point>& out);
