#include "glrecord/glrecord.h"

#include <GL/gl.h>
#include <atomic>
#include <cmath>
#include <cstdio>

// Contents: the sink; the GL entry points; names and formatting.

namespace glrecord {

// ---------------------------------------------------------------------------
// The sink

namespace {
std::atomic<sink*> the_sink{nullptr};

inline void emit(const gl_record& record)
{
    sink* s = the_sink.load(std::memory_order_acquire);
    if (s) s->on_call(record);
}

inline gl_record make(gl_call call)
{
    gl_record r{};
    r.call = call;
    return r;
}
}  // namespace

void set_sink(sink* s) { the_sink.store(s, std::memory_order_release); }
sink* current_sink() { return the_sink.load(std::memory_order_acquire); }

}  // namespace glrecord

// ---------------------------------------------------------------------------
// The GL entry points

using glrecord::gl_call;
using glrecord::gl_record;

extern "C" {

void glEnable(GLenum cap)
{
    gl_record r = glrecord::make(gl_call::enable);
    r.e[0] = cap;
    glrecord::emit(r);
}

void glDisable(GLenum cap)
{
    gl_record r = glrecord::make(gl_call::disable);
    r.e[0] = cap;
    glrecord::emit(r);
}

void glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    gl_record r = glrecord::make(gl_call::blend_func);
    r.e[0] = sfactor;
    r.e[1] = dfactor;
    glrecord::emit(r);
}

void glColor3fv(const GLfloat* v)
{
    gl_record r = glrecord::make(gl_call::color3fv);
    r.f[0] = v[0];
    r.f[1] = v[1];
    r.f[2] = v[2];
    glrecord::emit(r);
}

void glColor4fv(const GLfloat* v)
{
    gl_record r = glrecord::make(gl_call::color4fv);
    r.f[0] = v[0];
    r.f[1] = v[1];
    r.f[2] = v[2];
    r.f[3] = v[3];
    glrecord::emit(r);
}

void glBegin(GLenum mode)
{
    gl_record r = glrecord::make(gl_call::begin);
    r.e[0] = mode;
    glrecord::emit(r);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    gl_record r = glrecord::make(gl_call::vertex3f);
    r.f[0] = x;
    r.f[1] = y;
    r.f[2] = z;
    glrecord::emit(r);
}

void glEnd(void) { glrecord::emit(glrecord::make(gl_call::end)); }

void glClear(GLbitfield mask)
{
    gl_record r = glrecord::make(gl_call::clear);
    r.e[0] = mask;
    glrecord::emit(r);
}

void glPushMatrix(void) { glrecord::emit(glrecord::make(gl_call::push_matrix)); }
void glPopMatrix(void) { glrecord::emit(glrecord::make(gl_call::pop_matrix)); }

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    gl_record r = glrecord::make(gl_call::rotatef);
    r.f[0] = angle;
    r.f[1] = x;
    r.f[2] = y;
    r.f[3] = z;
    glrecord::emit(r);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    gl_record r = glrecord::make(gl_call::translatef);
    r.f[0] = x;
    r.f[1] = y;
    r.f[2] = z;
    glrecord::emit(r);
}

void glCullFace(GLenum mode)
{
    gl_record r = glrecord::make(gl_call::cull_face);
    r.e[0] = mode;
    glrecord::emit(r);
}

void glEnableClientState(GLenum array)
{
    gl_record r = glrecord::make(gl_call::enable_client_state);
    r.e[0] = array;
    glrecord::emit(r);
}

void glShadeModel(GLenum mode)
{
    gl_record r = glrecord::make(gl_call::shade_model);
    r.e[0] = mode;
    glrecord::emit(r);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    gl_record r = glrecord::make(gl_call::clear_color);
    r.f[0] = red;
    r.f[1] = green;
    r.f[2] = blue;
    r.f[3] = alpha;
    glrecord::emit(r);
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val,
             GLdouble far_val)
{
    gl_record r = glrecord::make(gl_call::ortho);
    r.d[0] = left;
    r.d[1] = right;
    r.d[2] = bottom;
    r.d[3] = top;
    r.d[4] = near_val;
    r.d[5] = far_val;
    glrecord::emit(r);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    gl_record r = glrecord::make(gl_call::viewport);
    r.d[0] = x;
    r.d[1] = y;
    r.d[2] = width;
    r.d[3] = height;
    glrecord::emit(r);
}

void glMatrixMode(GLenum mode)
{
    gl_record r = glrecord::make(gl_call::matrix_mode);
    r.e[0] = mode;
    glrecord::emit(r);
}

void glLoadIdentity(void) { glrecord::emit(glrecord::make(gl_call::load_identity)); }
void glFlush(void) { glrecord::emit(glrecord::make(gl_call::flush)); }
void glFinish(void) { glrecord::emit(glrecord::make(gl_call::finish)); }

}  // extern "C"

// ---------------------------------------------------------------------------
// Names and formatting

namespace glrecord {

std::string enum_name(uint32_t value)
{
    switch (value) {
    case GL_BLEND: return "GL_BLEND";
    case GL_SRC_ALPHA: return "GL_SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "GL_ONE_MINUS_SRC_ALPHA";
    case GL_LINES: return "GL_LINES";
    case GL_CULL_FACE: return "GL_CULL_FACE";
    case GL_BACK: return "GL_BACK";
    case GL_DEPTH_TEST: return "GL_DEPTH_TEST";
    case GL_VERTEX_ARRAY: return "GL_VERTEX_ARRAY";
    case GL_FLAT: return "GL_FLAT";
    case GL_MODELVIEW: return "GL_MODELVIEW";
    case GL_PROJECTION: return "GL_PROJECTION";
    case GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT: return "GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT";
    default: break;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", value);
    return buf;
}

void append_float(std::string& out, float value)
{
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += value > 0 ? "inf" : "-inf";
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
        out += buf;
    }
}

namespace {

void append_floats(std::string& out, const float* v, int count)
{
    for (int i = 0; i < count; ++i) {
        out += ' ';
        append_float(out, v[i]);
    }
}

void append_doubles(std::string& out, const double* v, int count)
{
    for (int i = 0; i < count; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.17g", v[i]);
        out += buf;
    }
}

}  // namespace

std::string format_record(const gl_record& r)
{
    std::string out;
    switch (r.call) {
    case gl_call::enable: out = "glEnable " + enum_name(r.e[0]); break;
    case gl_call::disable: out = "glDisable " + enum_name(r.e[0]); break;
    case gl_call::blend_func: out = "glBlendFunc " + enum_name(r.e[0]) + " " + enum_name(r.e[1]); break;
    case gl_call::color3fv: out = "glColor3fv"; append_floats(out, r.f, 3); break;
    case gl_call::color4fv: out = "glColor4fv"; append_floats(out, r.f, 4); break;
    case gl_call::begin: out = "glBegin " + enum_name(r.e[0]); break;
    case gl_call::vertex3f: out = "glVertex3f"; append_floats(out, r.f, 3); break;
    case gl_call::end: out = "glEnd"; break;
    case gl_call::clear: out = "glClear " + enum_name(r.e[0]); break;
    case gl_call::push_matrix: out = "glPushMatrix"; break;
    case gl_call::pop_matrix: out = "glPopMatrix"; break;
    case gl_call::rotatef: out = "glRotatef"; append_floats(out, r.f, 4); break;
    case gl_call::translatef: out = "glTranslatef"; append_floats(out, r.f, 3); break;
    case gl_call::cull_face: out = "glCullFace " + enum_name(r.e[0]); break;
    case gl_call::enable_client_state: out = "glEnableClientState " + enum_name(r.e[0]); break;
    case gl_call::shade_model: out = "glShadeModel " + enum_name(r.e[0]); break;
    case gl_call::clear_color: out = "glClearColor"; append_floats(out, r.f, 4); break;
    case gl_call::ortho: out = "glOrtho"; append_doubles(out, r.d, 6); break;
    case gl_call::viewport: out = "glViewport"; append_doubles(out, r.d, 4); break;
    case gl_call::matrix_mode: out = "glMatrixMode " + enum_name(r.e[0]); break;
    case gl_call::load_identity: out = "glLoadIdentity"; break;
    case gl_call::flush: out = "glFlush"; break;
    case gl_call::finish: out = "glFinish"; break;
    }
    return out;
}

}  // namespace glrecord
