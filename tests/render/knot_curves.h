#pragma once

// Closed test curves with known windings and linking: torus knots, and the
// signed crossings of a projection (an independent way to a linking number).

#include "render/field/physical_field.h"

#include <cmath>
#include <vector>

namespace knot_curves {

constexpr double two_pi = 6.283185307179586;

// `count` points of the curve that turns `turns_z` times about the z axis and
// `turns_core` times about the circle rho = major, z = 0, at distance minor
// from it (the poloidal angle atan2(z, rho - major) grows by 2 pi turns_core).
inline std::vector<vec3d> torus_knot(double major, double minor, int turns_z, int turns_core, int count,
                                     double phase = 0.0, double z_shift = 0.0)
{
    std::vector<vec3d> p;
    for (int i = 0; i < count; ++i) {
        const double t = two_pi * i / count;
        const double u = turns_core * t + phase;
        const double rho = major + minor * std::cos(u);
        p.push_back({rho * std::cos(turns_z * t), rho * std::sin(turns_z * t), minor * std::sin(u) + z_shift});
    }
    return p;
}

// The linking number of two closed polygons as the sum of the signed
// crossings where B passes over A, seen from far along `d`: a crossing counts
// sign(d . (b x a)) with a and b the polygons' directions there. (For A the
// unit circle about z, anticlockwise seen from +z, and B the z axis going up,
// Lk = +1; seen from d = (1, 0, 1/2), B passes over A where A runs along -y
// and B along +z, and d . (b x a) = 1.) Every crossing of the projection is
// found, pair of edges by pair of edges.
inline int crossing_linking(const std::vector<vec3d>& a, const std::vector<vec3d>& b, vec3d d)
{
    const double dn = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = {d.x / dn, d.y / dn, d.z / dn};
    // e1, e2 across d.
    vec3d e1 = std::fabs(d.x) < 0.9 ? vec3d{1.0, 0.0, 0.0} : vec3d{0.0, 1.0, 0.0};
    const double along = e1.x * d.x + e1.y * d.y + e1.z * d.z;
    e1 = {e1.x - along * d.x, e1.y - along * d.y, e1.z - along * d.z};
    const double en = norm(e1);
    e1 = {e1.x / en, e1.y / en, e1.z / en};
    const vec3d e2 = cross(d, e1);
    struct flat {
        double u, v, h;
    };
    auto project = [&](const vec3d& p) {
        return flat{p.x * e1.x + p.y * e1.y + p.z * e1.z, p.x * e2.x + p.y * e2.y + p.z * e2.z,
                    p.x * d.x + p.y * d.y + p.z * d.z};
    };
    std::vector<flat> pa, pb;
    for (const vec3d& p : a) pa.push_back(project(p));
    for (const vec3d& p : b) pb.push_back(project(p));
    auto orient = [](const flat& p, const flat& q, const flat& r) {
        return (q.u - p.u) * (r.v - p.v) - (q.v - p.v) * (r.u - p.u);
    };
    int sum = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        const flat& a1 = pa[i];
        const flat& a2 = pa[(i + 1) % pa.size()];
        const vec3d da{a[(i + 1) % a.size()].x - a[i].x, a[(i + 1) % a.size()].y - a[i].y,
                       a[(i + 1) % a.size()].z - a[i].z};
        const double umin = std::min(a1.u, a2.u), umax = std::max(a1.u, a2.u);
        const double vmin = std::min(a1.v, a2.v), vmax = std::max(a1.v, a2.v);
        for (size_t j = 0; j < pb.size(); ++j) {
            const flat& b1 = pb[j];
            const flat& b2 = pb[(j + 1) % pb.size()];
            if (std::max(b1.u, b2.u) < umin || std::min(b1.u, b2.u) > umax) continue;
            if (std::max(b1.v, b2.v) < vmin || std::min(b1.v, b2.v) > vmax) continue;
            const double o1 = orient(a1, a2, b1), o2 = orient(a1, a2, b2);
            const double o3 = orient(b1, b2, a1), o4 = orient(b1, b2, a2);
            if (!((o1 < 0.0) != (o2 < 0.0)) || !((o3 < 0.0) != (o4 < 0.0))) continue;
            const double s = o3 / (o3 - o4), t = o1 / (o1 - o2);
            const double ha = a1.h + s * (a2.h - a1.h), hb = b1.h + t * (b2.h - b1.h);
            if (hb <= ha) continue;
            const vec3d db{b[(j + 1) % b.size()].x - b[j].x, b[(j + 1) % b.size()].y - b[j].y,
                           b[(j + 1) % b.size()].z - b[j].z};
            const vec3d c = cross(db, da);
            sum += (c.x * d.x + c.y * d.y + c.z * d.z) > 0.0 ? 1 : -1;
        }
    }
    return sum;
}

}  // namespace knot_curves
