#pragma once

// The argument kinds of gl/gl_calls.h as C types, and the macros that expand
// a line of it into a parameter list.
//
// A kind names what an argument is (an enum, a float, a pointer to three
// floats the call reads at once, ...); here each kind is its C type in the GL
// signature. The recording GL gives the same names its own meaning (where a
// record keeps the value, and how it prints it: glrecord/gl_args.h).

#include <GL/gl.h>

namespace gl_arg {

using gl_enum = GLenum;
using gl_bitfield = GLbitfield;
using gl_float = GLfloat;
using gl_float_v3 = const GLfloat*;
using gl_float_v4 = const GLfloat*;
using gl_double = GLdouble;
using gl_int = GLint;
using gl_sizei = GLsizei;
using gl_pointer = const GLvoid*;

}  // namespace gl_arg

// ---------------------------------------------------------------------------
// Expanding a line of gl_calls.h. GL_SP_ARGS_MAP(m, gl_enum, gl_float) gives
// "m(gl_enum, 0), m(gl_float, 1)", up to nine arguments; with it
// GL_SP_ARGS_TYPES(gl_enum, gl_float) gives "gl_arg::gl_enum, gl_arg::gl_float",
// GL_SP_ARGS_PARAMS the same with the names a0, a1, and GL_SP_ARGS_NAMES the
// names alone.

#define GL_SP_ARGS_COUNT(...) GL_SP_ARGS_COUNT_(0 __VA_OPT__(, ) __VA_ARGS__, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define GL_SP_ARGS_COUNT_(z, a1, a2, a3, a4, a5, a6, a7, a8, a9, n, ...) n
#define GL_SP_ARGS_CAT(a, b) GL_SP_ARGS_CAT_(a, b)
#define GL_SP_ARGS_CAT_(a, b) a##b

#define GL_SP_ARGS_MAP(m, ...) \
    GL_SP_ARGS_CAT(GL_SP_ARGS_MAP_, GL_SP_ARGS_COUNT(__VA_ARGS__))(m __VA_OPT__(, ) __VA_ARGS__)
#define GL_SP_ARGS_MAP_0(m)
#define GL_SP_ARGS_MAP_1(m, k0) m(k0, 0)
#define GL_SP_ARGS_MAP_2(m, k0, k1) m(k0, 0), m(k1, 1)
#define GL_SP_ARGS_MAP_3(m, k0, k1, k2) m(k0, 0), m(k1, 1), m(k2, 2)
#define GL_SP_ARGS_MAP_4(m, k0, k1, k2, k3) m(k0, 0), m(k1, 1), m(k2, 2), m(k3, 3)
#define GL_SP_ARGS_MAP_5(m, k0, k1, k2, k3, k4) m(k0, 0), m(k1, 1), m(k2, 2), m(k3, 3), m(k4, 4)
#define GL_SP_ARGS_MAP_6(m, k0, k1, k2, k3, k4, k5) m(k0, 0), m(k1, 1), m(k2, 2), m(k3, 3), m(k4, 4), m(k5, 5)
#define GL_SP_ARGS_MAP_7(m, k0, k1, k2, k3, k4, k5, k6) \
    m(k0, 0), m(k1, 1), m(k2, 2), m(k3, 3), m(k4, 4), m(k5, 5), m(k6, 6)
#define GL_SP_ARGS_MAP_8(m, k0, k1, k2, k3, k4, k5, k6, k7) \
    m(k0, 0), m(k1, 1), m(k2, 2), m(k3, 3), m(k4, 4), m(k5, 5), m(k6, 6), m(k7, 7)
#define GL_SP_ARGS_MAP_9(m, k0, k1, k2, k3, k4, k5, k6, k7, k8) \
    m(k0, 0), m(k1, 1), m(k2, 2), m(k3, 3), m(k4, 4), m(k5, 5), m(k6, 6), m(k7, 7), m(k8, 8)

#define GL_SP_ARGS_TYPE_(kind, n) gl_arg::kind
#define GL_SP_ARGS_PARAM_(kind, n) gl_arg::kind a##n
#define GL_SP_ARGS_NAME_(kind, n) a##n

#define GL_SP_ARGS_TYPES(...) GL_SP_ARGS_MAP(GL_SP_ARGS_TYPE_, __VA_ARGS__)
#define GL_SP_ARGS_PARAMS(...) GL_SP_ARGS_MAP(GL_SP_ARGS_PARAM_, __VA_ARGS__)
#define GL_SP_ARGS_NAMES(...) GL_SP_ARGS_MAP(GL_SP_ARGS_NAME_, __VA_ARGS__)
