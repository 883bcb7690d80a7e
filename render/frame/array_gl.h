#pragma once

// The GL entry points that drawing in blocks needs beyond the GL table: the
// vertex arrays, buffer objects and sync objects of the context, fetched
// through a lookup its caller gives (the context's eglGetProcAddress, for
// instance), so that the renderer links no GL library. The kept arrays draw
// with them (kept/array_draw.h), and the glyph-by-glyph frame bounds its
// queued blocks with their sync objects (draw_queue.h).

#include <GL/gl.h>

#include <cstdint>

struct array_gl {
    void (*enable)(GLenum);
    void (*blend_func)(GLenum, GLenum);
    void (*enable_client_state)(GLenum);
    void (*disable_client_state)(GLenum);
    void (*vertex_pointer)(GLint, GLenum, GLsizei, const void*);
    void (*color_pointer)(GLint, GLenum, GLsizei, const void*);
    void (*draw_arrays)(GLenum, GLint, GLsizei);
    void (*color4fv)(const GLfloat*);
    const GLubyte* (*get_string)(GLenum);
    void (*flush)();
    // Sync objects (GL 3.2, ARB_sync), or null: they bound the blocks queued
    // to the renderer, so that a stopped frame leaves little to finish.
    void* (*fence_sync)(GLenum, GLbitfield);
    GLenum (*client_wait_sync)(void*, GLbitfield, uint64_t);
    void (*delete_sync)(void*);
    // Buffer objects, or all null where the context has none.
    void (*gen_buffers)(GLsizei, GLuint*);
    void (*delete_buffers)(GLsizei, const GLuint*);
    void (*bind_buffer)(GLenum, GLuint);
    void (*buffer_data)(GLenum, intptr_t, const void*, GLenum);
    void (*buffer_sub_data)(GLenum, intptr_t, intptr_t, const void*);
};

using gl_proc_lookup = void* (*)(const char* name, void* context);

// Fetches the entry points of the current context. False if one of the GL 1.1
// ones is missing. Buffer objects are taken only when the context's version
// or extensions say it has them.
bool load_array_gl(gl_proc_lookup lookup, void* context, array_gl& gl);
