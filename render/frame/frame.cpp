#include "render/frame/frame.h"

#include "gl/gl_table.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_field_lines.h"
#include "render/frame/drawn_ranges.h"
#include "render/frame/frame_walk.h"
#include "render/frame/draw_queue.h"
#include "render/frame/gl_drawer.h"

#include <GL/gl.h>

namespace {

// The GL drawer (gl_drawer.h) with the frame's control, whose stop request
// ends long chains and lines early, and, when the frame is cut into blocks,
// the queue that ends each block (draw_queue.h): the calls are the same
// either way, with the queue's flushes and fences between blocks.
struct frame_drawer {
    gl_drawer drawer;
    const frame_control* control_ = nullptr;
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
    void glyph(const frame_glyph& g)
    {
        drawer.glyph(g);
        handed_over(2);
    }
    void axes(const frame_axes& a)
    {
        drawer.axes(a);
        handed_over(6);
    }
    void strip(const frame_strip& s)
    {
        drawer.strip(s);
        handed_over(s.count);
    }
    bool stop_requested() const { return control_ && control_->stop_requested(); }
    const frame_control* control() const { return control_; }
};

// The walk's items handed on to a sink outside the renderer.
struct forwarding_sink {
    frame_item_sink& to;
    void glyph(const frame_glyph& g) { to.glyph(g); }
    void axes(const frame_axes& a) { to.axes(a); }
    void strip(const frame_strip& s) { to.strip(s); }
};

}  // namespace

void draw_frame() { draw_frame(nullptr); }

bool draw_frame(frame_control* control)
{
    // The table is read once: the whole frame goes to the GL it started with.
    const gl_table& g = gl();
    g.enable(GL_BLEND);
    g.blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    frame_coloring coloring(frame_coloring::timing::now, control, &frame_ranges_of);
    frame_drawer out{gl_drawer{g}, control};
    return frame_walk::walk_live(out, &coloring, control);
}

bool draw_frame(frame_control* control, draw_queue& queue, int64_t block_vertices)
{
    const gl_table& g = gl();
    g.enable(GL_BLEND);
    g.blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    frame_coloring coloring(frame_coloring::timing::now, control, &frame_ranges_of);
    frame_drawer out{gl_drawer{g}, control, &queue, block_vertices};
    return frame_walk::walk_live(out, &coloring, control);
}

bool record_frame_arrays(frame_arrays& out, frame_control* control)
{
    out.clear();
    frame_coloring coloring(frame_coloring::timing::now, control, &frame_ranges_of);
    array_sink sink(out, nullptr, control);
    return frame_walk::walk_live(sink, &coloring, control);
}

bool walk_frame(const display_values& values, frame_item_sink& out, frame_control* control)
{
    forwarding_sink sink{out};
    return frame_walk::walk(frame_walk::fixed_settings{values}, sink, nullptr, control);
}
