/*
 * Fills a table of GL entry points by name through the caller's lookup, in three groups. The basic
 * calls come first and must all be found; sync objects and buffer objects are optional, and each
 * of these groups ends up either whole or all null. The context must be current, since its version
 * and extension strings decide which buffer names are looked up.
 */
#include "render/frame/array_gl.h"

#include <cstdio>
#include <cstring>

namespace {

template <typename F>
bool load(gl_proc_lookup lookup, void* context, const char* name, F& out)
{
    out = reinterpret_cast<F>(lookup(name, context));
    return out != nullptr;
}

bool has_extension(const char* extensions, const char* name)
{
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name)) {
        // Only a whole word counts: a longer extension name that merely begins with the wanted one
        // fails the check at its end, and the search goes on one character further.
        const bool starts = p == extensions || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

bool version_at_least_1_5(const char* version)
{
    // "4.6.0" reads as 4 and 6 and passes, "1.4" fails; a string that does not begin with a number
    // yields no fields and counts as too old.
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 1 || (major == 1 && minor >= 5);
}

}  // namespace

bool load_array_gl(gl_proc_lookup lookup, void* context, array_gl& gl)
{
    // Start with every pointer null, so that nothing from an earlier load survives.
    gl = array_gl{};
    bool ok = true;
    ok &= load(lookup, context, "glEnable", gl.enable);
    ok &= load(lookup, context, "glBlendFunc", gl.blend_func);
    ok &= load(lookup, context, "glEnableClientState", gl.enable_client_state);
    ok &= load(lookup, context, "glDisableClientState", gl.disable_client_state);
    ok &= load(lookup, context, "glVertexPointer", gl.vertex_pointer);
    ok &= load(lookup, context, "glColorPointer", gl.color_pointer);
    ok &= load(lookup, context, "glDrawArrays", gl.draw_arrays);
    ok &= load(lookup, context, "glColor4fv", gl.color4fv);
    ok &= load(lookup, context, "glGetString", gl.get_string);
    ok &= load(lookup, context, "glFlush", gl.flush);
    if (!ok) return false;
    // Optional: without them the blocks are only flushed.
    if (!load(lookup, context, "glFenceSync", gl.fence_sync) ||
        !load(lookup, context, "glClientWaitSync", gl.client_wait_sync) ||
        !load(lookup, context, "glDeleteSync", gl.delete_sync)) {
        // The chain above stops at the first missing name, so earlier pointers may already be set;
        // clear all three.
        gl.fence_sync = nullptr;
        gl.client_wait_sync = nullptr;
        gl.delete_sync = nullptr;
    }

    const char* version = reinterpret_cast<const char*>(gl.get_string(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(gl.get_string(GL_EXTENSIONS));
    bool buffers = false;
    // A lookup such as eglGetProcAddress may return a pointer for a function the context lacks, so
    // a found name alone proves nothing.
    if (version_at_least_1_5(version)) {
        buffers = load(lookup, context, "glGenBuffers", gl.gen_buffers) &&
                  load(lookup, context, "glDeleteBuffers", gl.delete_buffers) &&
                  load(lookup, context, "glBindBuffer", gl.bind_buffer) &&
                  load(lookup, context, "glBufferData", gl.buffer_data) &&
                  load(lookup, context, "glBufferSubData", gl.buffer_sub_data);
    } else if (has_extension(extensions, "GL_ARB_vertex_buffer_object")) {
        // The ARB functions go into the same pointers, so callers need not know which names were
        // found.
        buffers = load(lookup, context, "glGenBuffersARB", gl.gen_buffers) &&
                  load(lookup, context, "glDeleteBuffersARB", gl.delete_buffers) &&
                  load(lookup, context, "glBindBufferARB", gl.bind_buffer) &&
                  load(lookup, context, "glBufferDataARB", gl.buffer_data) &&
                  load(lookup, context, "glBufferSubDataARB", gl.buffer_sub_data);
    }
    if (!buffers) {
        gl.gen_buffers = nullptr;
        gl.delete_buffers = nullptr;
        gl.bind_buffer = nullptr;
        gl.buffer_data = nullptr;
        gl.buffer_sub_data = nullptr;
    }
    return true;
}
