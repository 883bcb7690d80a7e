/*
 * Gathers the frame's grid seeds, the J seeds of the closing tori and the user's seeds into one
 * list of trace requests, each tagged with its source.
 */
#include "render/topology/frame_lines.h"

#include "render/field/torus_transform.h"
#include "render/frame/frame_line_seeds.h"

std::vector<line_request> frame_line_requests(const display_values& v, int closing_turns,
                                              const std::vector<vec3d>& user_seeds)
{
    std::vector<line_request> out;
    std::vector<line_seed> grid;
    append_frame_line_seeds(v, grid);
    for (const line_seed& s : grid) out.push_back({s, seed_source::grid});
    if (closing_turns > 0 && v.follow_j) {
        for (int64_t shell : frame_grid_shells(v)) {
            for (const closing_torus& t : closing_tori_of_j(v.n, shell, closing_turns)) {
                // The extra 2% and one unit leave the line room to come back to its seed: a closed
                // length of 100 is traced for up to 103.
                out.push_back(
                    {{field_kind::j, t.seed, 1.02 * t.length + 1.0}, seed_source::closing, closing_tolerance_scale});
            }
        }
    }
    const double length = line_length_for_chain(chain_length(v.follow, v.follow_boost));
    for (const vec3d& p : user_seeds) {
        if (v.follow_b) out.push_back({{field_kind::b, p, length}, seed_source::user});
        if (v.follow_j) out.push_back({{field_kind::j, p, length}, seed_source::user});
    }
    return out;
}
