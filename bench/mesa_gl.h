#pragma once

// The real Mesa entry points of every GL call the recording GL knows, fetched
// by name from an offscreen context, and `forward`, which makes the real call
// of one recorded call. The benchmark links the recording GL, so the gl* names
// in this process are ours; these pointers reach the driver directly.

#include "glrecord/gl_args.h"
#include "glrecord/glrecord.h"

#include <GL/gl.h>

class offscreen_gl;

// One pointer per line of glrecord/gl_calls.h, named after its gl_call.
struct mesa_gl {
#define GL_SP_CALL(call, gl_name, ...) glrecord::args::function<GL_SP_ARGS_KINDS(__VA_ARGS__)> call;
#include "glrecord/gl_calls.h"
#undef GL_SP_CALL
};

// Every pointer from the context; false if the context lacks one.
bool load_mesa_gl(const offscreen_gl& context, mesa_gl& gl);

// The real call of one recorded call, with its recorded arguments.
inline void forward(const mesa_gl& gl, const glrecord::gl_record& r)
{
    using glrecord::gl_call;
    switch (r.call) {
#define GL_SP_CALL(call, gl_name, ...)                                     \
    case gl_call::call:                                                    \
        glrecord::args::replay<GL_SP_ARGS_KINDS(__VA_ARGS__)>(gl.call, r); \
        break;
#include "glrecord/gl_calls.h"
#undef GL_SP_CALL
    }
}

// A sink that hands every call straight to Mesa as it arrives.
class forwarding_sink : public glrecord::sink {
public:
    explicit forwarding_sink(const mesa_gl& gl) : gl_(gl) {}
    void on_call(const glrecord::gl_record& record) override { forward(gl_, record); }

private:
    const mesa_gl& gl_;
};
