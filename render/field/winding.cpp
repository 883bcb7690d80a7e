#include "render/field/winding.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double split_above = two_pi / 8.0;
constexpr int deepest_split = 40;

// The angle from (ax, ay) to (bx, by) about the origin, in (-pi, pi].
double turn_between(double ax, double ay, double bx, double by)
{
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

double poloidal_angle(const vec3d& p, double core) { return std::atan2(p.z, std::hypot(p.x, p.y) - core); }

// An angle difference brought into [-pi, pi].
double wrapped(double d) { return std::remainder(d, two_pi); }

// The change of the poloidal angle along the straight edge a -> b, split
// until each piece changes it by less than split_above. False when the edge
// meets the core circle (a piece whose ends do not separate).
bool poloidal_change(const vec3d& a, const vec3d& b, double core, int depth, double& change)
{
    const double d = wrapped(poloidal_angle(b, core) - poloidal_angle(a, core));
    if (std::fabs(d) <= split_above) {
        change += d;
        return true;
    }
    if (depth >= deepest_split) return false;
    const vec3d m{0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z)};
    return poloidal_change(a, m, core, depth + 1, change) && poloidal_change(m, b, core, depth + 1, change);
}

}  // namespace

int64_t shell_of(const vec3d& p) { return static_cast<int64_t>(std::floor(norm(p))); }

line_turns turns_of(const vec3d* points, size_t count, polygon_kind kind, double core_radius)
{
    line_turns out;
    if (count < 2) return out;
    for (size_t i = 0; i < count; ++i) {
        const vec3d& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            out.defined = false;
            return out;
        }
    }
    const size_t edges = kind == polygon_kind::closed ? count : count - 1;
    double azimuth = 0.0, poloidal = 0.0;
    for (size_t i = 0; i < edges; ++i) {
        const vec3d& a = points[i];
        const vec3d& b = points[(i + 1) % count];
        // An edge through the z axis leaves its azimuth change undefined:
        // the cross and dot products of its ends' (x, y) both vanish.
        const double cross_z = a.x * b.y - a.y * b.x;
        const double dot_z = a.x * b.x + a.y * b.y;
        if (cross_z == 0.0 && dot_z <= 0.0) {
            out.defined = false;
            return out;
        }
        azimuth += turn_between(a.x, a.y, b.x, b.y);
        if (!poloidal_change(a, b, core_radius, 0, poloidal)) {
            out.defined = false;
            return out;
        }
    }
    out.turns_z = azimuth / two_pi;
    out.turns_core = poloidal / two_pi;
    return out;
}
