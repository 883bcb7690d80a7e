/*
 * Traces one field line into a workspace kept between calls, then colours that line's points from
 * the magnitudes the trace left or from the kind's table entry.
 */
#include "render/frame/line_tracer.h"

#include <cstring>

const field_line& line_tracer::trace(field_kind kind, const float p[3], int32_t n, int64_t chain_length,
                                     const frame_control* control)
{
    prepare_workspace(workspace, chain_length);
    // Set on every call, null included: the workspace outlives the call, so a stop pointer from an
    // earlier control would otherwise stay in use.
    workspace.options.stop = control ? &control->stop : nullptr;
    field_line& line = kind == field_kind::b ? workspace.b : workspace.j;
    const vec3d seed{p[0], p[1], p[2]};
    trace_field_line(kind, n, seed, line_length_for_chain(chain_length), workspace.options, line);
    return line;
}

const float* line_tracer::point_colors(const field_line& line, glyph_kind kind, const magnitude_range* range)
{
    const size_t count = line.size();
    // The buffer does not shrink: for a 10-point line the first 40 floats count and the rest may
    // be left from a longer one.
    if (colors.size() < 4 * count) colors.resize(4 * line.capacity());
    const glyph_kind_info& table = glyph_kinds::info(kind);
    float* c = colors.data();
    for (size_t i = 0; i < count; ++i, c += 4) {
        if (range) {
            magnitude_color(line.magnitude[i], *range, magnitude_alpha, c);
        } else {
            std::memcpy(c, table.rgba, 4 * sizeof(float));
        }
    }
    return colors.data();
}

line_tracer& thread_line_tracer()
{
    thread_local line_tracer tracer;
    return tracer;
}
