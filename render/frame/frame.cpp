#include "render/frame/frame.h"

#include "gl/gl_table.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_field_lines.h"
#include "render/frame/frame_walk.h"
#include "render/frame/gl_drawer.h"

#include <GL/gl.h>

namespace {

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
    frame_coloring coloring(frame_coloring::timing::now, control);
    gl_drawer out{g};
    return frame_walk::walk_live(out, &coloring, control);
}

bool record_frame_arrays(frame_arrays& out, frame_control* control)
{
    out.clear();
    frame_coloring coloring(frame_coloring::timing::now, control);
    array_sink sink(out);
    return frame_walk::walk_live(sink, &coloring, control);
}

bool walk_frame(const display_values& values, frame_item_sink& out, frame_control* control)
{
    forwarding_sink sink{out};
    return frame_walk::walk(frame_walk::fixed_settings{values}, sink, nullptr, control);
}
