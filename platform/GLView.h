#pragma once

// BGLView: a view with its own OpenGL context (EGL, legacy compatibility GL)
// on a native child widget. The context may be used by any one thread at a
// time, between LockGL() and UnlockGL().

#include "platform/View.h"

class BGLView : public BView {
public:
    // options: BGL_RGB | BGL_DOUBLE | BGL_DEPTH (| BGL_ALPHA, BGL_STENCIL).
    BGLView(BRect frame, const char* name, uint32_t resizingMode, uint32_t mode, uint32_t options);
    // Destroys surface and context; stop the threads that draw first.
    ~BGLView() override;

    // Base: nothing more; the widget and context already exist when it runs.
    void AttachedToWindow() override;
    // Excludes other threads until UnlockGL() (not recursive) and makes the
    // context current in the calling thread. Sets glViewport(0, 0, w, h) the
    // first time and whenever the surface size changed.
    void LockGL();
    // Releases the context from the calling thread, then the lock.
    void UnlockGL();
    // Call while locked.
    void SwapBuffers();

protected:
    void AttachNative() override;
    void PlaceNative(BRect windowFrame) override;

private:
    friend struct GLViewAccess;
    struct Private;
    Private* fGL;
};
