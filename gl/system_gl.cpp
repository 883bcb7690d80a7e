#include "gl/system_gl.h"

#include <GL/gl.h>

namespace {

// Each member is the entry point itself; assigning it checks its signature
// against the list's.
constexpr gl_table real = {
#define GL_SP_CALL(call, gl_name, ...) .call = &::gl_name,
#include "gl/gl_calls.h"
#undef GL_SP_CALL
};

}  // namespace

const gl_table& system_gl() { return real; }
