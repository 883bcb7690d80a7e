#include "render/kept/array_draw.h"

#include "render/frame/frame_arrays.h"
#include "render/settings/frame_control.h"
#include "render/frame/draw_queue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool array_drawer::draw(const frame_arrays& arrays, frame_control* control)
{
    gl_.enable(GL_BLEND);
    gl_.blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int64_t vertices = arrays.vertex_count();
    if (vertices == 0) {
        // Every glyph drew nothing and was left out: the colour stays theirs.
        if (arrays.has_final_color) gl_.color4fv(arrays.final_color);
        return true;
    }

    // Drawn where the workers wrote them: the software renderer reads the
    // vertices of each call as it is made, so the arrays are held once and a
    // recompute is drawn with nothing copied.
    const void* vertex_source = arrays.vertices.data();
    const void* color_source = arrays.colors.data();
    gl_.vertex_pointer(3, GL_FLOAT, 0, vertex_source);
    gl_.color_pointer(4, GL_FLOAT, arrays.color_stride(), color_source);
    gl_.enable_client_state(GL_COLOR_ARRAY);
    // Glyphs and line strips in their drawing order, one call per run, a run
    // of glyphs cut into blocks (never a strip: its joins would change).
    // Lines are drawn one by one in order whatever the calls, so blocks give
    // the picture of one call; between blocks the GL is flushed, and where
    // the GL has fences at most two blocks wait for the renderer, so that a
    // stopped frame leaves little to finish. The calls hand over a quarter of
    // a block at most, and the stop request is looked at after each: the
    // renderer's front end works through a call before it returns, so a stop
    // waits for a quarter of a block, not a whole one, and it ends the frame
    // before the wait for the block before.
    draw_queue queue(gl_, vertices > block_vertices_ ? draw_queue::fences::on : draw_queue::fences::off);
    const int64_t piece = std::max<int64_t>(2, (block_vertices_ / 4) & ~int64_t{1});
    bool whole = true;
    int64_t pending = 0;  // vertices drawn since the last block boundary
    int64_t handed = 0;   // vertices drawn before it
    if (control) {
        control->vertices_drawn.store(0, std::memory_order_relaxed);
        control->vertices_total.store(vertices, std::memory_order_relaxed);
    }
    const array_span whole_frame{span_lines, 0, vertices};
    const array_span* const spans = arrays.spans.empty() ? &whole_frame : arrays.spans.data();
    const size_t span_count = arrays.spans.empty() ? 1 : arrays.spans.size();
    for (size_t i = 0; i < span_count && whole; ++i) {
        const array_span& span = spans[i];
        int64_t first = span.first;
        int64_t left = span.count;
        while (left > 0) {
            if (pending >= block_vertices_) {
                queue.end_block();
                handed += pending;
                pending = 0;
                if (control) control->vertices_drawn.store(handed, std::memory_order_relaxed);
            }
            int64_t count = left;
            if (span.mode == span_lines) {
                // Whole glyphs only: an even count that fills the piece
                // (and so the block).
                const int64_t room = std::min(block_vertices_, (pending / piece + 1) * piece) - pending;
                count = std::min(left, std::max<int64_t>(2, room & ~int64_t{1}));
            }
            gl_.draw_arrays(span.mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
            first += count;
            left -= count;
            pending += count;
            if (control && control->stop_requested()) {
                control->vertices_drawn.store(handed + pending, std::memory_order_relaxed);
                whole = i + 1 == span_count && left == 0;
                break;
            }
        }
    }
    queue.finish();
    if (control && whole) control->vertices_drawn.store(vertices, std::memory_order_relaxed);
    gl_.disable_client_state(GL_COLOR_ARRAY);
    // The current colour after an array draw is undefined; the glyph-by-glyph
    // frame leaves the last glyph's colour current.
    gl_.color4fv(arrays.color_after());
    return whole;
}
