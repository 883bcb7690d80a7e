/*
 * Fills a GL table by expanding the call list into one typed lookup per entry.
 */
#include "bench/mesa_gl.h"

#include "platform/egl/offscreen_gl.h"

namespace {

template <typename F>
bool load(const offscreen_gl& context, const char* name, F& out)
{
    out = reinterpret_cast<F>(context.proc(name));
    return out != nullptr;
}

}  // namespace

bool load_mesa_gl(const offscreen_gl& context, gl_table& gl)
{
    bool ok = true;
// Because &= does not short-circuit, a null entry leaves the later ones still fetched.
#define GL_SP_CALL(call, gl_name, ...) ok &= load(context, #gl_name, gl.call);
#include "gl/gl_calls.h"
#undef GL_SP_CALL
    return ok;
}
