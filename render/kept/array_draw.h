#pragma once

// Draws a frame's vertex and colour arrays with one glDrawArrays(GL_LINES),
// or, for a frame with traced lines, one glDrawArrays per span (GL_LINES for
// a run of glyphs, GL_LINE_STRIP for a line): the same segments in the same
// order and primitives as the glyph-by-glyph frame, so the same picture. The
// arrays are drawn from the memory they were computed into, with no copy in a
// buffer object: the frame is held once, and a recompute is drawn without an
// upload on the drawing thread.
//
// Every GL entry point comes from a lookup the caller gives (the context's
// eglGetProcAddress, for instance), so this links no GL library. Use with the
// context current, from the thread that holds it.
//
// GL state: GL_VERTEX_ARRAY stays enabled, as the scene's start-up set it.
// After each frame GL_COLOR_ARRAY is disabled again, and
// the current colour is the last glyph's, as the glyph-by-glyph frame leaves
// it (glColor3fv's alpha is 1.0, so one glColor4fv restores either kind).

#include <cstdint>

struct frame_arrays;
struct frame_control;

#include "render/frame/array_gl.h"

class array_drawer {
public:
    explicit array_drawer(const array_gl& gl) : gl_(gl) {}
    ~array_drawer() = default;
    array_drawer(const array_drawer&) = delete;
    array_drawer& operator=(const array_drawer&) = delete;

    // Blending as every frame sets it, then the arrays' glyphs. The glyphs go in blocks of
    // block_vertices(), in order (the same picture as one draw call), each
    // block after the first flushed to the GL before the next, so that the
    // renderer works on them while the next is handed over; where the GL has
    // sync objects, no more than two blocks wait for the renderer, so that a
    // stopped frame leaves little queued; with a control, its stop request is
    // looked at after each draw call (a quarter of a block at most), and a
    // stop leaves the rest undrawn and returns false, and the vertices handed
    // over so far are published there (its vertices_total and vertices_drawn;
    // the count drawn is published at each block's end too). The GL state
    // after is the same either way.
    bool draw(const frame_arrays& arrays, frame_control* control = nullptr);

    // The entry points it draws with.
    const array_gl& gl() const { return gl_; }
    // Vertices per block (even; 2^17 unless set): about 15 ms of the
    // software renderer's front end, a quarter of it the longest a stop
    // request waits. The renderer holds some 180 bytes per line it has been
    // handed and not yet drawn, so the two blocks that may wait bound its
    // memory too (some 24 MB); blocks of 2^18 held twice that, half the whole
    // volume's own arrays. Larger blocks draw faster, as the renderer then
    // rasterises fewer and larger scenes (blocks of 2^21 draw the whole
    // volume in three quarters of the time), but it holds its bins for most
    // of the frame: bench/block_frontier.sh measures both.
    int64_t block_vertices() const { return block_vertices_; }
    void set_block_vertices(int64_t vertices) { block_vertices_ = vertices < 2 ? 2 : vertices & ~int64_t{1}; }

private:
    array_gl gl_;
    int64_t block_vertices_ = int64_t{1} << 17;
};
