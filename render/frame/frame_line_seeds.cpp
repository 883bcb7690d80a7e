#include "render/frame/frame_line_seeds.h"

#include "render/field/field_lines.h"
#include "render/frame/frame_layout.h"
#include "render/frame/frame_walk.h"

#include <algorithm>
#include <cmath>

void append_frame_line_seeds(const display_values& v, std::vector<line_seed>& out)
{
    if (!v.field_lines || !(v.follow_b || v.follow_j)) return;
    const frame_layout layout = lay_out_frame(v);
    if (!layout.counted) return;
    const double length = line_length_for_chain(chain_length(v.follow, v.follow_boost));
    for (int64_t p = 0; p < layout.points; ++p) {
        const frame_walk::grid_position g = frame_walk::position_of(layout, p);
        // The seed as the frame makes it: the grid point's Cartesian copy.
        const field_point f = field_at(g.r, g.theta);
        frame_walk::local_basis at_p;
        frame_walk::basis_at_grid_point(g.phi, g.theta, g.r, f.sin_theta, f.cos_theta, at_p);
        // Widened from floats held in memory: GCC 12 at -O2 otherwise
        // vectorises the x and y products and hands them on in double, their
        // rounding to float skipped, and the seed is not the frame's.
        const volatile float o[3] = {at_p.o[0], at_p.o[1], at_p.o[2]};
        const vec3d seed{o[0], o[1], o[2]};
        if (v.follow_b) out.push_back({field_kind::b, seed, length, float_seed_unit});
        if (v.follow_j) out.push_back({field_kind::j, seed, length, float_seed_unit});
    }
}

std::vector<int64_t> frame_grid_shells(const display_values& v)
{
    std::vector<int64_t> shells;
    const frame_layout layout = lay_out_frame(v);
    if (!layout.counted || layout.points_per_shell == 0) return shells;
    for (int64_t s = 0; s < layout.shells; ++s) {
        const frame_walk::grid_position g = frame_walk::position_of(layout, s * layout.points_per_shell);
        shells.push_back(static_cast<int64_t>(std::floor(std::fabs(static_cast<double>(g.r)))));
    }
    std::sort(shells.begin(), shells.end());
    shells.erase(std::unique(shells.begin(), shells.end()), shells.end());
    return shells;
}
