#pragma once

// The GL a program draws with, chosen at run time: a table of pointers, one
// per call of gl/gl_calls.h, and the table in use. The renderer, the glyphs'
// rend(), the scene and the legends make every GL call through it
// (`gl().color4fv(rgba)`), so one program can draw through the real GL
// (gl/system_gl.h) and record through the recording GL (glrecord/) alike.
//
// A program starts with no_gl(), whose calls do nothing, until it chooses
// with use_gl(). The table in use is one atomic pointer: any thread may
// choose between frames, and a frame that reads gl() once draws all of itself
// through the same table.

#include "gl/gl_args.h"

#include <atomic>

struct gl_table {
#define GL_SP_CALL(call, gl_name, ...) void(GLAPIENTRY * call)(GL_SP_ARGS_TYPES(__VA_ARGS__));
#include "gl/gl_calls.h"
#undef GL_SP_CALL
};

namespace gl_current {
extern std::atomic<const gl_table*> table;
}

// The table in use.
inline const gl_table& gl() { return *gl_current::table.load(std::memory_order_acquire); }

// Makes `table` the one in use from now on (it must outlive its use);
// nullptr puts no_gl() back.
void use_gl(const gl_table* table);

// The table whose every call does nothing.
const gl_table& no_gl();
