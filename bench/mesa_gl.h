#pragma once

// Mesa's own entry points of every call of gl/gl_calls.h, fetched by name
// from an offscreen context into a GL table, and a sink of the recording GL
// that makes each recorded call on them as it arrives.

#include "gl/gl_table.h"
#include "glrecord/glrecord.h"

class offscreen_gl;

// Every pointer from the context; false if the context lacks one.
bool load_mesa_gl(const offscreen_gl& context, gl_table& gl);

// A sink that hands every call straight to Mesa as it arrives.
class forwarding_sink : public glrecord::sink {
public:
    explicit forwarding_sink(const gl_table& gl) : gl_(gl) {}
    void on_call(const glrecord::gl_record& record) override { glrecord::replay(gl_, record); }

private:
    const gl_table& gl_;
};
