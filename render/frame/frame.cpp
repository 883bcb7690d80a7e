#include "render/frame/frame.h"

#include "geometry/glyph_colors.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_field_lines.h"
#include "render/frame/frame_walk.h"

#include "gl/gl_table.h"

#include <GL/gl.h>

namespace {

// Each glyph as GL_vector::rend draws it: its colour, then one GL_LINES pair.
// With magnitude colours the table colour still comes first, naming the
// glyph's kind to whoever reads the calls, and the block sets the magnitude
// colour before its vertices. A traced line is one GL_LINE_STRIP
// (draw_field_line).
struct immediate_sink {
    const gl_table& g;
    frame_coloring coloring;

    void glyph(int32_t color, const float* o, const float* t)
    {
        const glyph_color& c = color_for_index(color);
        if (c.translucent) {
            g.color4fv(c.rgba);
        } else {
            g.color3fv(c.rgba);
        }
        g.begin(GL_LINES);
        if (const float* m = coloring.glyph_color(static_cast<glyph_kind>(color))) g.color4fv(m);
        g.vertex3f(o[0], o[1], o[2]);
        g.vertex3f(t[0], t[1], t[2]);
        g.end();
    }
    template <class settings>
    void begin_point(const settings& s, float r, float theta)
    {
        const bool on = s.color_by_magnitude();
        coloring.begin_point(on, on ? s.n() : 0, r, theta);
    }
    void field_line(field_kind kind, const float p[3], int32_t n, int64_t chain_length)
    {
        const magnitude_range* range = coloring.line_range(kind == field_kind::b);
        const ::field_line& line = thread_line_tracer().trace(kind, p, n, chain_length);
        draw_field_line(kind, line, range ? line_coloring::by_magnitude : line_coloring::chain_color, range);
    }
};

}  // namespace

void draw_frame() { draw_frame(nullptr); }

bool draw_frame(frame_control* control)
{
    // The table is read once: the whole frame goes to the GL it started with.
    const gl_table& g = gl();
    g.enable(GL_BLEND);
    g.blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    immediate_sink out{g, frame_coloring(frame_coloring::timing::now, control)};
    return frame_walk::walk_live(out, control);
}

bool record_frame_arrays(frame_arrays& out, frame_control* control)
{
    out.clear();
    frame_coloring coloring(frame_coloring::timing::now, control);
    array_sink sink(out, coloring);
    return frame_walk::walk_live(sink, control);
}
