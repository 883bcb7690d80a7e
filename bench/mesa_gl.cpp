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

bool load_mesa_gl(const offscreen_gl& context, mesa_gl& gl)
{
    bool ok = true;
    ok &= load(context, "glEnable", gl.enable);
    ok &= load(context, "glDisable", gl.disable);
    ok &= load(context, "glBlendFunc", gl.blend_func);
    ok &= load(context, "glColor3fv", gl.color3fv);
    ok &= load(context, "glColor4fv", gl.color4fv);
    ok &= load(context, "glBegin", gl.begin);
    ok &= load(context, "glVertex3f", gl.vertex3f);
    ok &= load(context, "glEnd", gl.end);
    ok &= load(context, "glClear", gl.clear);
    ok &= load(context, "glPushMatrix", gl.push_matrix);
    ok &= load(context, "glPopMatrix", gl.pop_matrix);
    ok &= load(context, "glRotatef", gl.rotatef);
    ok &= load(context, "glTranslatef", gl.translatef);
    ok &= load(context, "glCullFace", gl.cull_face);
    ok &= load(context, "glEnableClientState", gl.enable_client_state);
    ok &= load(context, "glShadeModel", gl.shade_model);
    ok &= load(context, "glClearColor", gl.clear_color);
    ok &= load(context, "glOrtho", gl.ortho);
    ok &= load(context, "glViewport", gl.viewport);
    ok &= load(context, "glMatrixMode", gl.matrix_mode);
    ok &= load(context, "glLoadIdentity", gl.load_identity);
    ok &= load(context, "glFlush", gl.flush);
    ok &= load(context, "glFinish", gl.finish);
    return ok;
}
