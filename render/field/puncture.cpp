/*
 * Walks a line's edges, interpolates linearly where y changes side, and appends the crossings with
 * positive x.
 */
#include "render/field/puncture.h"

void append_punctures(const vec3d* points, size_t count, polygon_kind kind, std::vector<puncture_point>& out)
{
    if (count < 2) return;
    const size_t edges = kind == polygon_kind::closed ? count : count - 1;
    for (size_t i = 0; i < edges; ++i) {
        const vec3d& a = points[i];
        const vec3d& b = points[(i + 1) % count];
        const bool above_a = a.y > 0.0, above_b = b.y > 0.0;
        if (above_a == above_b) continue;
        // The ends lie on different sides, so the divisor is nonzero; y from 1 to -3 gives t =
        // 0.25.
        const double t = a.y / (a.y - b.y);
        const double x = a.x + t * (b.x - a.x);
        if (!(x > 0.0)) continue;
        out.push_back({x, a.z + t * (b.z - a.z), static_cast<int8_t>(above_b ? 1 : -1)});
    }
}
