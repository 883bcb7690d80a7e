#pragma once

// The sink of the frame's items (frame_items.h) that draws them through a GL
// table (gl/gl_table.h), each in immediate mode as GL_vector::rend draws a
// glyph:
//
//   a glyph   its kind's table colour (glColor3fv when opaque, glColor4fv
//             when translucent), glBegin(GL_LINES), with a magnitude colour
//             that colour (glColor4fv), origin, tip, glEnd;
//   the axes  three such glyphs;
//   a strip   its kind's table colour, glBegin(GL_LINE_STRIP), each point
//             (after its own colour, with magnitude colours), glEnd.
//
// The table colour comes first even where a magnitude colour replaces it, so
// the calls are those the frame has always made. Allocates nothing.

#include "gl/gl_table.h"
#include "render/frame/frame_items.h"

#include <GL/gl.h>

struct gl_drawer {
    const gl_table& gl;

    void table_color(glyph_kind kind) const
    {
        const glyph_kind_info& k = glyph_kinds::info(kind);
        if (k.translucent) {
            gl.color4fv(k.rgba);
        } else {
            gl.color3fv(k.rgba);
        }
    }
    void segment(glyph_kind kind, const float* rgba, item_coloring coloring, const float* o, const float* t) const
    {
        table_color(kind);
        gl.begin(GL_LINES);
        if (coloring == item_coloring::magnitude) gl.color4fv(rgba);
        gl.vertex3f(o[0], o[1], o[2]);
        gl.vertex3f(t[0], t[1], t[2]);
        gl.end();
    }
    void glyph(const frame_glyph& g) const { segment(g.kind, g.rgba, g.coloring, g.origin, g.tip); }
    void axes(const frame_axes& a) const
    {
        for (const float* tip : a.tips) segment(glyph_kind::axes, a.rgba, item_coloring::table, a.origin, tip);
    }
    void strip(const frame_strip& s) const
    {
        table_color(s.kind);
        gl.begin(GL_LINE_STRIP);
        const bool by_magnitude = s.coloring == item_coloring::magnitude;
        for (int64_t i = 0; i < s.count; ++i) {
            if (by_magnitude) gl.color4fv(s.colors + 4 * i);
            gl.vertex3f(s.points[3 * i], s.points[3 * i + 1], s.points[3 * i + 2]);
        }
        gl.end();
    }
};
