#include "render/frame/frame.h"

#include "geometry/glyph_colors.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_field_lines.h"
#include "render/frame/frame_walk.h"
#include "render/frame/draw_queue.h"

#include <GL/gl.h>

namespace {

// Each glyph as GL_vector::rend draws it: its colour, then one GL_LINES pair.
// With magnitude colours the table colour still comes first, naming the
// glyph's kind to whoever reads the calls, and the block sets the magnitude
// colour before its vertices. A traced line is one GL_LINE_STRIP
// (draw_field_line).
struct immediate_sink {
    frame_coloring coloring;
    const frame_control* control;
    // Where the blocks end, or null: the frame is not cut into blocks.
    draw_queue* queue = nullptr;
    int64_t block_vertices = 0;
    int64_t pending = 0;  // vertices since the last block ended

    void handed_over(int64_t vertices)
    {
        if (!queue) return;
        pending += vertices;
        if (pending < block_vertices) return;
        queue->end_block();
        pending = 0;
    }

    void glyph(int32_t color, const float* o, const float* t)
    {
        const glyph_color& c = color_for_index(color);
        if (c.translucent) {
            glColor4fv(c.rgba);
        } else {
            glColor3fv(c.rgba);
        }
        glBegin(GL_LINES);
        if (const float* m = coloring.glyph_color(color)) glColor4fv(m);
        glVertex3f(o[0], o[1], o[2]);
        glVertex3f(t[0], t[1], t[2]);
        glEnd();
        handed_over(2);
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
        const ::field_line& line = thread_line_tracer().trace(kind, p, n, chain_length, control);
        draw_field_line(kind, line, range ? line_coloring::by_magnitude : line_coloring::chain_color, range);
        handed_over(static_cast<int64_t>(line.points.size() / 3));
    }
    bool stop_requested() const { return control && control->stop_requested(); }
};

}  // namespace

void draw_frame() { draw_frame(nullptr); }

bool draw_frame(frame_control* control)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    immediate_sink out{frame_coloring(frame_coloring::timing::now, control), control};
    return frame_walk::walk_live(out, control);
}

bool draw_frame(frame_control* control, draw_queue& queue, int64_t block_vertices)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    immediate_sink out{frame_coloring(frame_coloring::timing::now, control), control, &queue, block_vertices};
    return frame_walk::walk_live(out, control);
}

bool record_frame_arrays(frame_arrays& out, frame_control* control)
{
    out.clear();
    frame_coloring coloring(frame_coloring::timing::now, control);
    array_sink sink(out, coloring, nullptr, control);
    return frame_walk::walk_live(sink, control);
}
