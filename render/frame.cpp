/*
 * Sends the live frame's glyphs through one of two sinks: the first draws each at once as a line
 * in the current GL context, the second appends it to arrays. Both run the same walk and return
 * its result.
 */
#include "render/frame.h"

#include "geometry/glyph_colors.h"
#include "render/frame_arrays.h"
#include "render/frame_walk.h"

#include <GL/gl.h>

namespace {

// Each glyph as GL_vector::rend draws it: its colour, then one GL_LINES pair.
struct immediate_sink {
    void glyph(int32_t color, const float* o, const float* t)
    {
        const glyph_color& c = color_for_index(color);
        if (c.translucent) {
            glColor4fv(c.rgba);
        } else {
            // glColor3fv sets alpha to 1, so an opaque glyph covers what lies behind it although
            // blending is on.
            glColor3fv(c.rgba);
        }
        glBegin(GL_LINES);
        glVertex3f(o[0], o[1], o[2]);
        glVertex3f(t[0], t[1], t[2]);
        glEnd();
    }
};

struct appending_sink {
    frame_arrays& out;
    void glyph(int32_t color, const float* o, const float* t) { out.append(color, o, t); }
};

}  // namespace

void draw_frame()
{
    draw_frame(nullptr);
}

bool draw_frame(frame_control* control)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    immediate_sink out;
    return frame_walk::walk_live(out, control);
}

bool record_frame_arrays(frame_arrays& out, frame_control* control)
{
    out.clear();
    appending_sink sink{out};
    return frame_walk::walk_live(sink, control);
}
