#pragma once

// The lines whose topology is read for a frame, as requests (line_topology.h),
// in this order:
// - the frame's own traced lines, while field_lines is set: each grid point's
//   B line and J line as follow_b and follow_j say, as the frame seeds them
//   (frame_line_seeds.h), for the chain's length;
// - with `closing_turns` from 1 to 10 (0 for none), J seeds on the tori of
//   each shell of the frame's grid where J's lines close after at most that
//   many turns about the axis and about the core (torus_transform.h), in the
//   half-plane phi = 0, each traced for 1.02 times its closed length plus one
//   unit, at the closing error bound; while follow_j is set;
// - the user's seeds: at each, the B line and the J line as follow_b and
//   follow_j say, for the chain's length.
// Any thread.

#include "render/settings/display_settings.h"
#include "render/topology/line_topology.h"

#include <vector>

std::vector<line_request> frame_line_requests(const display_values& v, int closing_turns,
                                              const std::vector<vec3d>& user_seeds);

// The most turns a closing seeding looks for.
constexpr int most_closing_turns = 10;
