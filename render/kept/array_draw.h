#pragma once

// Draws a frame's vertex and colour arrays with one glDrawArrays(GL_LINES),
// or, for a frame with traced lines, one glDrawArrays per span (GL_LINES for
// a run of glyphs, GL_LINE_STRIP for a line): the same segments in the same
// order and primitives as the glyph-by-glyph frame, so the same picture. Where the context has buffer objects (GL 1.5,
// or ARB_vertex_buffer_object) the arrays are uploaded once per recompute and drawn from the buffer; otherwise they are
// drawn from memory.
//
// Every GL entry point comes from a lookup the caller gives (the context's
// eglGetProcAddress, for instance), so this links no GL library. Use with the
// context current, from the thread that holds it.
//
// GL state: GL_VERTEX_ARRAY stays enabled, as the scene's start-up set it.
// After each frame GL_COLOR_ARRAY is disabled again, no buffer is bound, and
// the current colour is the last glyph's, as the glyph-by-glyph frame leaves
// it (glColor3fv's alpha is 1.0, so one glColor4fv restores either kind).

#include <cstdint>

struct frame_arrays;
struct frame_control;

#include "render/frame/array_gl.h"

class array_drawer {
public:
    explicit array_drawer(const array_gl& gl) : gl_(gl) {}
    ~array_drawer() = default;  // the buffer goes with its context; see release()
    array_drawer(const array_drawer&) = delete;
    array_drawer& operator=(const array_drawer&) = delete;

    // Blending as every frame sets it, then the arrays' glyphs. `version`
    // names the arrays' contents: a version other than the last one drawn
    // uploads them to the buffer again. The glyphs go in blocks of
    // block_vertices(), in order (the same picture as one draw call), each
    // block after the first flushed to the GL before the next, so that the
    // renderer works on them while the next is handed over; where the GL has
    // sync objects, no more than two blocks wait for the renderer, so that a
    // stopped frame leaves little queued; with a control, its stop request is looked
    // at between blocks, and a stop leaves the rest undrawn and returns
    // false, and the vertices handed over so far are published there (its
    // vertices_total and vertices_drawn). The GL state after is the same
    // either way.
    bool draw(const frame_arrays& arrays, uint64_t version, frame_control* control = nullptr);
    // Makes the next draw upload the arrays again, whatever their version.
    void forget_upload() { uploaded_ = false; }
    // Deletes the buffer. Call with the context current, before it goes.
    void release();

    bool uses_buffer() const { return gl_.gen_buffers != nullptr; }
    // The entry points it draws with.
    const array_gl& gl() const { return gl_; }
    // Vertices per draw call (even; 2^18 unless set): about 30 ms of the
    // software renderer's front end, the longest a stop request waits.
    int64_t block_vertices() const { return block_vertices_; }
    void set_block_vertices(int64_t vertices) { block_vertices_ = vertices < 2 ? 2 : vertices & ~int64_t{1}; }

private:
    array_gl gl_;
    GLuint buffer_ = 0;
    bool uploaded_ = false;
    uint64_t uploaded_version_ = 0;
    intptr_t buffer_bytes_ = 0;
    int64_t block_vertices_ = int64_t{1} << 18;
};
