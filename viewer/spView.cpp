#include "viewer/spView.h"

#include "render/scene/scene.h"

#include "platform/InterfaceDefs.h"

// Construction and attachment, and the view's methods that hand over to its
// render loop. Commands are in spView_commands.cpp.

spView::spView(BRect frame)
    : BGLView(frame, "GL Spherical Polar view", B_FOLLOW_ALL, 0, BGL_RGB | BGL_DOUBLE | BGL_DEPTH), loop_(*this)
{
}

spView::~spView() = default;

void spView::AttachedToWindow()
{
    BGLView::AttachedToWindow();
    SetSwapInterval(render_loop::swap_interval());
    LockGL();
    set_scene_gl_state();
    UnlockGL();
    loop_.start();
}

void spView::SurfaceExposed() { loop_.request_repaint(); }

void spView::SurfaceVisibilityChanged(bool visible) { loop_.set_visible(visible); }

void spView::SpinCalc() { loop_.SpinCalc(); }

void spView::Display() { loop_.Display(); }

void spView::ExitThreads()
{
    picker_.stop_all();
    loop_.ExitThreads();
}
