#pragma once

// The real Mesa entry points of every GL call the recording GL knows, fetched
// by name from an offscreen context, and `forward`, which makes the real call
// of one recorded call. The benchmark links the recording GL, so the gl* names
// in this process are ours; these pointers reach the driver directly.

#include "glrecord/glrecord.h"

#include <GL/gl.h>

class offscreen_gl;

struct mesa_gl {
    void (*enable)(GLenum);
    void (*disable)(GLenum);
    void (*blend_func)(GLenum, GLenum);
    void (*color3fv)(const GLfloat*);
    void (*color4fv)(const GLfloat*);
    void (*begin)(GLenum);
    void (*vertex3f)(GLfloat, GLfloat, GLfloat);
    void (*end)();
    void (*clear)(GLbitfield);
    void (*push_matrix)();
    void (*pop_matrix)();
    void (*rotatef)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*translatef)(GLfloat, GLfloat, GLfloat);
    void (*cull_face)(GLenum);
    void (*enable_client_state)(GLenum);
    void (*shade_model)(GLenum);
    void (*clear_color)(GLclampf, GLclampf, GLclampf, GLclampf);
    void (*ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*matrix_mode)(GLenum);
    void (*load_identity)();
    void (*flush)();
    void (*finish)();
};

// Every pointer from the context; false if the context lacks one.
bool load_mesa_gl(const offscreen_gl& context, mesa_gl& gl);

// The real call of one recorded call, with its recorded arguments.
inline void forward(const mesa_gl& gl, const glrecord::gl_record& r)
{
    using glrecord::gl_call;
    switch (r.call) {
    case gl_call::enable: gl.enable(r.e[0]); break;
    case gl_call::disable: gl.disable(r.e[0]); break;
    case gl_call::blend_func: gl.blend_func(r.e[0], r.e[1]); break;
    case gl_call::color3fv: gl.color3fv(r.f); break;
    case gl_call::color4fv: gl.color4fv(r.f); break;
    case gl_call::begin: gl.begin(r.e[0]); break;
    case gl_call::vertex3f: gl.vertex3f(r.f[0], r.f[1], r.f[2]); break;
    case gl_call::end: gl.end(); break;
    case gl_call::clear: gl.clear(r.e[0]); break;
    case gl_call::push_matrix: gl.push_matrix(); break;
    case gl_call::pop_matrix: gl.pop_matrix(); break;
    case gl_call::rotatef: gl.rotatef(r.f[0], r.f[1], r.f[2], r.f[3]); break;
    case gl_call::translatef: gl.translatef(r.f[0], r.f[1], r.f[2]); break;
    case gl_call::cull_face: gl.cull_face(r.e[0]); break;
    case gl_call::enable_client_state: gl.enable_client_state(r.e[0]); break;
    case gl_call::shade_model: gl.shade_model(r.e[0]); break;
    case gl_call::clear_color: gl.clear_color(r.f[0], r.f[1], r.f[2], r.f[3]); break;
    case gl_call::ortho: gl.ortho(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5]); break;
    case gl_call::viewport:
        gl.viewport(static_cast<GLint>(r.d[0]), static_cast<GLint>(r.d[1]), static_cast<GLsizei>(r.d[2]),
                    static_cast<GLsizei>(r.d[3]));
        break;
    case gl_call::matrix_mode: gl.matrix_mode(r.e[0]); break;
    case gl_call::load_identity: gl.load_identity(); break;
    case gl_call::flush: gl.flush(); break;
    case gl_call::finish: gl.finish(); break;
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
