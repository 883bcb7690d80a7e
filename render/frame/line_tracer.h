#pragma once

// The calling thread's tracer of field lines for the frame and its buffers:
// the line's points and magnitudes (field_lines.h) and the colours of its
// points. Each buffer is grown once, to the longest line asked for, so seeds
// trace in parallel, one tracer per thread, and nothing is allocated while
// the chain length stays.

#include "geometry/glyph_kinds.h"
#include "render/colour/color_map.h"
#include "render/field/field_lines.h"
#include "render/settings/frame_control.h"

#include <cstdint>
#include <vector>

struct line_tracer {
    field_line_workspace workspace;
    std::vector<float> colors;  // 4 per point

    // Traces the line through `p` and returns it (valid until the next call).
    // With a control, a stop request ends the line early (line_end::stopped).
    const field_line& trace(field_kind kind, const float p[3], int32_t n, int64_t chain_length,
                            const frame_control* control = nullptr);

    // The colours of `line`'s points, 4 floats each: with a range, each the
    // colour of its magnitude there with the alpha of `kind`; without, the
    // colour of `kind`. Valid until the next call.
    const float* point_colors(const field_line& line, glyph_kind kind, const magnitude_range* range);
};
line_tracer& thread_line_tracer();
