#pragma once

// Draws one frame of the field scene into the current GL context glyph by
// glyph: the sampling grid on spherical shells, the axes, and at every grid
// point the B, basis, J and J x B glyphs and the B and J field-line chains,
// each glyph one colour call and one two-vertex GL_LINES block.
//
// Two switches of the viewer's own change it, and nothing else does: with
// `field_lines` each chain is replaced by the traced line of its field, one
// GL_LINE_STRIP in the chain colour; with `color_by_magnitude` each field
// glyph's block and each line point set a colour of the map after the table
// colour (frame_colors.h, frame_field_lines.h).
//
// It reads nothing but the display settings, each at its point of use, so a
// command that lands while a frame is drawn takes effect from its next read.
// Runs in the drawing thread with the GL context locked and the scene rotation
// on the model-view matrix. Allocates nothing.
//
// The frame is a walk over the grid that hands its items (frame_items.h) to a
// sink; here the sink is the GL drawer (gl_drawer.h), which draws through the
// GL table in use.
//
// With a control, the frame publishes its number of grid points (from the
// settings at its start) and the points done, and looks at the stop request
// before each grid point and inside its long chains and lines: a stop ends the
// frame there, with the glyphs drawn so far left drawn (a point cut short is
// not counted done). Returns false when it stopped. The calls it makes are the
// same with a control as without.

#include "render/settings/frame_control.h"
#include <cstdint>
#include "render/settings/frame_control.h"
#include "render/frame/frame_items.h"
#include "render/settings/display_settings.h"

void draw_frame();
bool draw_frame(frame_control* control);

// The same frame handed to the GL in blocks of `block_vertices` vertices
// (whole glyphs and lines, the block ending after the one that fills it),
// each ended through `queue`, which keeps the work waiting for the renderer
// to about two blocks (draw_queue.h). The frame's own calls are the same;
// the queue's flushes and fences come between them.
class draw_queue;
bool draw_frame(frame_control* control, draw_queue& queue, int64_t block_vertices);

// The same frame, glyph for glyph, with the same settings reads, appended to
// vertex and colour arrays instead of drawn: what the arrays of a recompute
// must equal. Grows the arrays as needed.
struct frame_arrays;
bool record_frame_arrays(frame_arrays& out, frame_control* control = nullptr);

// The items of the frame of `values` (settings read once), handed to `out` in
// drawing order: the glyphs, the axes and, while `field_lines` is set, the
// traced lines, each in its table colour (magnitude colours are left to the
// frames that draw them). For readers of the frame that draw nothing: the
// export, the counts. With a control as above; false when it stopped.
bool walk_frame(const display_values& values, frame_item_sink& out, frame_control* control = nullptr);
